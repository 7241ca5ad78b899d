// Another process holding flock on some paths (files or folders) until it is dropped:
// a save in progress, a game that keeps the records' lock, or another user who takes
// whatever lock they may.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class LockHolder {
public:
    // `how`: LOCK_EX or LOCK_SH; `user`: the holder runs as that user (and the group of
    // that number), when given. A path the holder may not open is not locked (Locked).
    explicit LockHolder(const std::vector<std::string>& paths, int how = LOCK_EX, uid_t user = NoUser) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (user != NoUser && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
                                   ::setresuid(user, user, user) != 0))
                ::_exit(1);
            std::string locked;
            for (const std::string& p : paths) {
                const int fd = ::open(p.c_str(), O_RDONLY);
                locked += fd >= 0 && ::flock(fd, how) == 0 ? '1' : '0';
            }
            [[maybe_unused]] auto n = ::write(ready[1], locked.data(), locked.size());
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        locked_.resize(paths.size());
        held_ = pid_ > 0 && ::read(ready[0], locked_.data(), locked_.size()) == static_cast<ssize_t>(locked_.size());
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    static constexpr uid_t NoUser = static_cast<uid_t>(-1);

    // The holder is running with its locks taken.
    bool Held() const { return held_; }
    bool Locked(std::size_t path) const { return held_ && locked_[path] == '1'; }
    void Release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
    std::string locked_;
};
