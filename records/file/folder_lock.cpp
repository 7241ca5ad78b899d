#include "folder_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "posix.h"
#include "records_file.h"
#include "retry.h"

namespace records {

namespace {

// Bumped by a signal: a lock wait that sees it change gives up.
std::atomic<unsigned> interruptions {0};

LockWaitLoop waitLoop;

// A game that saves again right after a save of its own would take the lock back before
// a game woken by its release gets to run: it leaves that one its turn first.
std::atomic<long long> releasedUs {0};
constexpr long long TurnUs = 1500;

void GiveWaitersTheirTurn() {
    const long long wait = releasedUs.load() + TurnUs - detail::NowUs();
    if (wait > 0) ::usleep(static_cast<useconds_t>(wait));
}

// ---- A blocking flock off the caller's thread --------------------------------------------

// The kernel queues a blocking flock and hands the lock over as soon as it is free, so a
// game that saves in a loop does not starve the waiter, as polling with pauses did. The
// wait runs on a thread of its own, so that the caller's thread can keep a window painting
// and can give up at the bound or on a signal; a lock that comes after the caller gave up
// is let go at once.
struct Waiter {
    detail::Fd fd;  // the caller's open file, duplicated: the lock is the open file's
    int how = 0;
    std::atomic<bool> claimed {false};  // by the first of the two to finish: taken or abandoned
    std::atomic<bool> done {false};     // the waiter's result is there
    int error = 0;
    int wake[2] = {-1, -1};
    ~Waiter() {
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }
};

void Wait(const std::shared_ptr<Waiter>& w) {
    int r;
    while ((r = ::flock(w->fd.get(), w->how)) != 0 && errno == EINTR) {
    }
    const int error = r == 0 ? 0 : errno;
    // The caller gave up first: nobody wants the lock any more.
    if (w->claimed.exchange(true)) {
        if (r == 0) ::flock(w->fd.get(), LOCK_UN);
        return;
    }
    w->error = error;
    w->done.store(true);
    [[maybe_unused]] const ssize_t n = ::write(w->wake[1], "", 1);
}

void DefaultLoop(const std::function<bool()>& over, int wakeFd) {
    pollfd p {wakeFd, POLLIN, 0};
    while (!over()) ::poll(&p, 1, 10);
}

detail::Locked Blocking(int fd, int how) {
    auto w = std::make_shared<Waiter>();
    w->fd = detail::Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    w->how = how;
    if (!w->fd.valid() || ::pipe2(w->wake, O_CLOEXEC | O_NONBLOCK) != 0) return detail::Locked::No;
    const unsigned seen = interruptions.load();
    const long long deadline = detail::NowUs() + detail::LockWaitUs;
    std::thread(Wait, w).detach();
    auto over = [&] { return w->done.load() || interruptions.load() != seen || detail::NowUs() >= deadline; };
    if (waitLoop) waitLoop(over);
    DefaultLoop(over, w->wake[0]);  // at once where the loop above ended it
    // Whichever claims first decides: the waiter that finished, or this thread giving up.
    if (!w->claimed.exchange(true)) return detail::Locked::No;
    while (!w->done.load()) std::this_thread::yield();  // the waiter is just telling
    return w->error == 0 ? detail::Locked::Yes : detail::Locked::No;
}

}  // namespace

void InterruptLockWait() { interruptions.fetch_add(1); }

void SetLockWaitLoop(LockWaitLoop loop) { waitLoop = std::move(loop); }

namespace detail {

void NoteReleased() { releasedUs.store(NowUs()); }

Locked Lock(int fd, int how) {
    if (how == LOCK_EX) GiveWaitersTheirTurn();
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return Locked::Yes;
        if (errno == EINTR) continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return Locked::Unsupported;
        if (errno == EBADF) return Locked::NotOpen;
        if (errno != EWOULDBLOCK) return Locked::No;
        return Blocking(fd, how);
    }
}

}  // namespace detail
}  // namespace records
