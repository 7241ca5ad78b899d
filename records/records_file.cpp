#include "records_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <pwd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <utility>

namespace records {

namespace {

// A descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

bool IsRoot() { return ::geteuid() == 0; }
bool HasWriteBits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Splits "a/b/c" into "a/b" and "c"; a bare name lies in ".", "/c" in "/".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Fd OpenFolder(int at, const std::string& folder) {
    return Fd(::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Where a path leads once its symlinks are followed by the owner-match rule.
struct Target {
    enum Kind { Missing, Regular, Refused } kind = Refused;
    Fd folder;
    std::string name;
    struct stat st {};
};

Target Resolve(const std::string& path) {
    Target t;
    auto [folder, name] = SplitPath(path);
    t.folder = OpenFolder(AT_FDCWD, folder);
    t.name = name;
    if (!t.folder.valid() && errno == ENOENT) t.kind = Target::Missing;  // nothing there yet
    if (!t.folder.valid() || t.name.empty()) return t;

    bool viaLink = false;
    uid_t linkOwner = 0;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::fstatat(t.folder.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Nothing there: a dangling link is followed only when it is this user's own.
            if (errno == ENOENT && (!viaLink || linkOwner == ::geteuid())) t.kind = Target::Missing;
            return t;
        }
        if (viaLink && st.st_uid != linkOwner) return t;  // a link to somebody else's file
        if (!S_ISLNK(st.st_mode)) {
            t.st = st;
            t.kind = S_ISREG(st.st_mode) ? Target::Regular : Target::Refused;
            return t;
        }
        char buf[4096];
        const ssize_t n = ::readlinkat(t.folder.get(), t.name.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return t;
        auto [nextFolder, nextName] = SplitPath(std::string(buf, static_cast<std::size_t>(n)));
        Fd next = OpenFolder(t.folder.get(), nextFolder);
        if (!next.valid() || nextName.empty()) return t;
        t.folder = std::move(next);
        t.name = nextName;
        viaLink = true;
        linkOwner = st.st_uid;
    }
    return t;  // a loop, or a chain too long to be honest
}

bool MayWrite(const Target& t) {
    if (IsRoot()) return HasWriteBits(t.st.st_mode);
    return ::faccessat(t.folder.get(), t.name.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayWriteFolder(int folder) {
    if (IsRoot()) {
        struct stat st {};
        return ::fstat(folder, &st) == 0 && HasWriteBits(st.st_mode);
    }
    return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary files are "<name>.<hex>.tmp", a fresh name for every save, locked (flock)
// by their saver for as long as they exist under that name. One that nobody holds
// locked was left by a save that died, whatever its process id.
bool IsTempName(const std::string& entry, const std::string& name) {
    const std::string prefix = name + '.';
    const std::string suffix = ".tmp";
    if (entry.size() <= prefix.size() + suffix.size()) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size() - suffix.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string FreshTempName(const std::string& name) {
    unsigned long long r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        static unsigned long long counter = 0;
        r = (static_cast<unsigned long long>(ts.tv_nsec) << 20) ^ static_cast<unsigned long long>(::getpid()) ^
            (++counter << 48) ^ static_cast<unsigned long long>(ts.tv_sec);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", r);
    return name + '.' + hex + ".tmp";
}

void RemoveLeftovers(int folder, const std::string& name) {
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (!IsTempName(entry, name)) continue;
        Fd fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {}, now {};
        if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save in progress
        // Still the same file under that name: not renamed away while we looked.
        if (::fstatat(folder, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, now))
            ::unlinkat(folder, entry.c_str(), 0);
    }
    ::closedir(dir);
}

// Rewrites the file itself: owner, group, mode and hard links stay as they are.
bool RewriteInPlace(const Target& t, const RecordsTable& table) {
    Fd fd(::openat(t.folder.get(), t.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !SameFile(st, t.st)) return false;
    if (!WriteAll(fd.get(), table.Bytes(), RecordsFileSize)) return false;
    if (::ftruncate(fd.get(), static_cast<off_t>(RecordsFileSize)) != 0) return false;
    return ::fsync(fd.get()) == 0;
}

enum class Replaced { Done, Failed, OwnerNotKept };

// Writes a new file beside the old one and renames it over it.
Replaced ReplaceAtomically(const Target& t, const RecordsTable& table, bool exists) {
    const int folder = t.folder.get();
    RemoveLeftovers(folder, t.name);
    const mode_t mode = exists ? (t.st.st_mode & 0777) : 0666;  // a new file: less the umask

    // An unnamed file first, so that a save killed while writing leaves nothing behind.
    std::string temp;
    bool named = false;
    Fd fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!fd.valid()) {
        for (int attempt = 0; attempt < 8 && !fd.valid(); ++attempt) {
            temp = FreshTempName(t.name);
            fd = Fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!fd.valid() && errno != EEXIST) break;
        }
        if (!fd.valid()) return Replaced::Failed;
        named = true;
    }
    auto fail = [&](Replaced why = Replaced::Failed) {
        if (named) ::unlinkat(folder, temp.c_str(), 0);
        return why;
    };
    if (::flock(fd.get(), LOCK_EX) != 0) return fail();
    if (exists) {
        if ((t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) &&
            ::fchown(fd.get(), t.st.st_uid, t.st.st_gid) != 0)
            return fail(Replaced::OwnerNotKept);
        if (::fchmod(fd.get(), mode) != 0) return fail();
    }
    if (!WriteAll(fd.get(), table.Bytes(), RecordsFileSize)) return fail();
    if (::fsync(fd.get()) != 0) return fail();
    if (!named) {
        // Linked under a fresh name, still locked, so that no other save takes it for a leftover.
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        for (int attempt = 0; attempt < 8 && !named; ++attempt) {
            temp = FreshTempName(t.name);
            if (::linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd.get(), "", folder, temp.c_str(), AT_EMPTY_PATH) == 0)
                named = true;
            else if (errno != EEXIST)
                break;
        }
        if (!named) return Replaced::Failed;
    }
    if (::renameat(folder, temp.c_str(), folder, t.name.c_str()) != 0) return fail();
    // The rename reaches the disk with the folder.
    ::fsync(folder);
    return Replaced::Done;
}

}  // namespace

RecordsFile::RecordsFile(std::string path, bool createFolder) : path_(std::move(path)), createFolder_(createFolder) {}

namespace {

// mkdir -p, each new folder private to this user, as the data folders' rules ask.
bool MakeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "/") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!MakeFolders(SplitPath(folder).first)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string UserDataRecordsPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && home[0] == '/' ? home : "";
        if (h.empty())
            if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) h = pw->pw_dir;
        base = h + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/prygunets/records.gph";
}

bool RecordsFile::Load(RecordsTable& table) {
    keptAsFound_ = false;
    const Target t = Resolve(path_);
    if (t.kind == Target::Missing) return false;
    // From here on something is there that this run may not get to read: it is left as found.
    keptAsFound_ = true;
    if (t.kind != Target::Regular) return false;
    // A file without any write bit is the read-only mark, for root as well.
    if (!HasWriteBits(t.st.st_mode)) return false;

    // Opened for reading and writing, as the game always has: a file this user may not
    // write is treated as read-only and not loaded.
    Fd fd(::openat(t.folder.get(), t.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !SameFile(st, t.st)) return false;
    unsigned char* out = table.Bytes();
    std::size_t got = 0;
    while (got < RecordsFileSize) {
        const ssize_t n = ::read(fd.get(), out + got, RecordsFileSize - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    keptAsFound_ = false;
    return true;
}

bool RecordsFile::Save(const RecordsTable& table) {
    if (keptAsFound_) return false;
    if (createFolder_ && !MakeFolders(SplitPath(path_).first)) return false;
    const Target t = Resolve(path_);
    if (t.kind == Target::Refused) return false;
    const bool exists = t.kind == Target::Regular;
    if (exists && !MayWrite(t)) return false;
    if (!MayWriteFolder(t.folder.get())) {
        // A user's writable file in a folder closed to them is still theirs to rewrite.
        return exists && !IsRoot() && RewriteInPlace(t, table);
    }
    switch (ReplaceAtomically(t, table, exists)) {
        case Replaced::Done: return true;
        case Replaced::OwnerNotKept: return RewriteInPlace(t, table);
        case Replaced::Failed: break;
    }
    return false;
}

bool LoadRecords(RecordsTable& table, const std::string& path) { return RecordsFile(path).Load(table); }

bool SaveRecords(const RecordsTable& table, const std::string& path) { return RecordsFile(path).Save(table); }

}  // namespace records
