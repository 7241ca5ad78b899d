#include "records_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <pwd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    enum Kind { Missing, Regular, Refused, Failed } kind = Refused;
    Fd folder;
    std::string name;
    struct stat st {};
    bool viaLink = false;
    uid_t linkOwner = 0;  // what the file must be owned by when reached through a link
};

// What a failed look-up says of the path: refused for good, or a passing error (an I/O
// error, a network share gone for a moment) that a later save may get past.
Target::Kind Failure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG: return Target::Refused;
        default: return Target::Failed;
    }
}

Target Resolve(const std::string& path) {
    Target t;
    auto [folder, name] = SplitPath(path);
    t.folder = OpenFolder(AT_FDCWD, folder);
    t.name = name;
    if (!t.folder.valid()) t.kind = errno == ENOENT ? Target::Missing : Failure(errno);  // missing: nothing there yet
    if (!t.folder.valid() || t.name.empty()) return t;

    bool& viaLink = t.viaLink;
    uid_t& linkOwner = t.linkOwner;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::fstatat(t.folder.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Nothing there: a dangling link is followed only when it is this user's own.
            if (errno != ENOENT) t.kind = Failure(errno);
            else if (!viaLink || linkOwner == ::geteuid()) t.kind = Target::Missing;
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
        if (!next.valid() && errno != ENOENT) t.kind = Failure(errno);
        if (!next.valid() || nextName.empty()) return t;
        t.folder = std::move(next);
        t.name = nextName;
        viaLink = true;
        linkOwner = st.st_uid;
    }
    return t;  // a loop, or a chain too long to be honest
}

bool MayWriteFolder(int folder) {
    if (IsRoot()) {
        struct stat st {};
        return ::fstat(folder, &st) == 0 && HasWriteBits(st.st_mode);
    }
    return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void SleepMs(long ms) {
    timespec ts {ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&ts, nullptr);
}

long long NowMs(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts {};
    ::clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Bumped by a signal: a lock wait that sees it change gives up.
std::atomic<unsigned> interruptions {0};

constexpr long long LockWaitMs = 2000;

enum class Locked { Yes, Unsupported, No };

// flock, polled so that the wait has an end and a signal can cut it short. Where the
// file system has no locks at all the caller goes on without one.
Locked Lock(int fd, int how) {
    const unsigned seen = interruptions.load();
    const long long deadline = NowMs() + LockWaitMs;
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return Locked::Yes;
        if (errno == EINTR) continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return Locked::Unsupported;
        if (errno != EWOULDBLOCK) return Locked::No;
        if (interruptions.load() != seen || NowMs() >= deadline) return Locked::No;
        SleepMs(2);
    }
}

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

// Up to one byte more than a table, so that a longer file can be told from a whole one.
bool ReadAll(int fd, std::string& out) {
    out.assign(RecordsFileSize + 1, '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

// What the path names now, opened, with the lock held. Everything is judged on the file
// that was opened, not on what the name showed a moment before: another program may be
// replacing it by rename.
//
// The lock is flock on the folder that holds the file, not on the file: a save replaces
// the file, so a lock on it would be left behind on the old one, and file systems
// without inode numbers (FAT through FUSE) cannot tell the new file from the old. The
// folder stays. Shared to read, exclusive to save.
struct Opened {
    enum Kind { Missing, File, Refused, Unreadable } kind = Unreadable;
    Target target;
    Fd fd;
    struct stat st {};
};

constexpr int OpenAttempts = 64;

// The folder still lists the name that a look-up just missed (NTFS through FUSE does,
// during a rename), or another name that contains it ("records.gph.part"): somebody's
// rename is likely in flight.
bool RenameInFlight(int folder, const std::string& name) {
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry.find(name) != std::string_view::npos) found = true;
    }
    ::closedir(dir);
    return found;
}

Opened OpenLocked(const std::string& path, int how) {
    long backoff = 1;
    const long long started = NowMs();
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        Opened o;
        o.target = Resolve(path);
        const bool last = attempt + 1 == OpenAttempts;
        if (o.target.kind == Target::Refused || o.target.kind == Target::Failed) {
            o.kind = o.target.kind == Target::Refused ? Opened::Refused : Opened::Unreadable;
            return o;
        }
        // Released when `o` goes: at the next attempt, or with what the caller gets.
        if (o.target.folder.valid() && Lock(o.target.folder.get(), how) == Locked::No) return o;
        if (o.target.kind == Target::Missing) {
            // A rename on some file systems (NTFS and FAT through FUSE) leaves the name
            // missing for a moment: look again twice (3 ms in all), and for longer while a
            // rename seems to be under way.
            const bool wait = o.target.folder.valid() && NowMs() - started < 300 &&
                              (attempt < 2 || RenameInFlight(o.target.folder.get(), o.target.name));
            if (!wait || last) {
                o.kind = Opened::Missing;
                return o;
            }
            SleepMs(backoff);
            backoff = std::min(backoff * 2, 10L);
            continue;
        }
        const Target& t = o.target;
        // Opened for reading and writing, as the game always has: a file this user may
        // not write is treated as read-only.
        o.fd = Fd(::openat(t.folder.get(), t.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!o.fd.valid()) {
            if (errno == ENOENT || errno == ELOOP) continue;  // replaced between the look and the open
            o.kind = (errno == EACCES || errno == EPERM || errno == EROFS) ? Opened::Refused : Opened::Unreadable;
            return o;
        }
        if (::fstat(o.fd.get(), &o.st) != 0) {
            // A file system that finds files by name (FAT through FUSE) loses one that
            // was renamed away after it was opened.
            if (errno == ENOENT || errno == ESTALE) continue;
            return o;
        }
        if (!S_ISREG(o.st.st_mode)) {
            if (last) o.kind = Opened::Refused;
            continue;
        }
        // A file without any write bit is the read-only mark, for root as well.
        if ((t.viaLink && o.st.st_uid != t.linkOwner) || !HasWriteBits(o.st.st_mode)) {
            o.kind = Opened::Refused;
            return o;
        }
        // Another program (a sync tool) may have put a new file under the name meanwhile.
        struct stat now {};
        if (::fstatat(t.folder.get(), t.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, o.st)) {
            o.kind = Opened::File;
            return o;
        }
    }
    return Opened {};
}

// Temporary files are "<name>.prygunets-<16 hex>.tmp", a fresh name for every save.
constexpr std::string_view TempMarker = ".prygunets-";
constexpr std::string_view TempSuffix = ".tmp";
constexpr int TempHexDigits = 16;
// A save in progress finishes in well under this; a temporary file older than it, of
// this user and locked by nobody, was left by a save that died.
constexpr long long LeftoverAgeSeconds = 60;

bool IsTempName(const std::string& entry, const std::string& name) {
    const std::size_t size = name.size() + TempMarker.size() + TempHexDigits + TempSuffix.size();
    if (entry.size() != size || entry.compare(0, name.size(), name) != 0) return false;
    if (entry.compare(name.size(), TempMarker.size(), TempMarker) != 0) return false;
    if (entry.compare(size - TempSuffix.size(), TempSuffix.size(), TempSuffix) != 0) return false;
    const std::size_t hex = name.size() + TempMarker.size();
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(hex),
                       entry.begin() + static_cast<std::ptrdiff_t>(hex + TempHexDigits),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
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
    char hex[TempHexDigits + 1];
    std::snprintf(hex, sizeof hex, "%016llx", r);
    return name + std::string(TempMarker) + hex + std::string(TempSuffix);
}

void RemoveLeftovers(int folder, const std::string& name) {
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const long long now = NowMs(CLOCK_REALTIME) / 1000;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (!IsTempName(entry, name)) continue;
        struct stat named {};
        // Never another user's file, whatever its name says (a sticky /tmp, for root).
        if (::fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid() || now - named.st_mtim.tv_sec < LeftoverAgeSeconds)
            continue;
        Fd fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {}, again {};
        if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !SameFile(held, named)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save in progress
        // Still the same file under that name: not renamed away while we looked.
        if (::fstatat(folder, entry.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, again))
            ::unlinkat(folder, entry.c_str(), 0);
    }
    ::closedir(dir);
}

enum class Written { Done, Failed, Unsure, KeepInPlace, NameTaken };

// One write of the whole table over the file itself, under the lock the caller holds:
// owner, group, mode, ACL, attributes and hard links stay as they are, and no reader
// (they take the lock too) sees it half written. A write or sync that fails is undone
// with the file's old bytes (`old`, as read under this lock); Unsure where even that
// failed.
Written RewriteInPlace(int fd, const struct stat& st, const RecordsTable& table, const std::string& old) {
    if (WriteAll(fd, table.Bytes(), RecordsFileSize) &&
        (st.st_size <= static_cast<off_t>(RecordsFileSize) || ::ftruncate(fd, static_cast<off_t>(RecordsFileSize)) == 0) &&
        ::fsync(fd) == 0)
        return Written::Done;
    const bool undone = WriteAll(fd, reinterpret_cast<const unsigned char*>(old.data()), old.size()) &&
                        (old.size() > RecordsFileSize || ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) &&
                        ::fsync(fd) == 0;
    return undone ? Written::Failed : Written::Unsure;
}

// File systems without owners or modes (FAT, through FUSE or not) refuse to set them.
bool NotSupported(int error) { return error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

constexpr const char* AclName = "system.posix_acl_access";

// The access ACL and the user.* attributes of `from`, onto `to`. False only when an ACL
// that `from` has could not be given to `to`; the user.* attributes are kept where the
// file system lets us, and a save does not fail for them.
bool CopyAttributes(int from, int to) {
    std::vector<char> names(1024);
    ssize_t size;
    while ((size = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE) names.resize(names.size() * 4);
    // A file system without attributes has no ACL to keep either.
    if (size < 0) return true;
    // The new file may have inherited a default ACL that the old one did not have.
    bool hadAcl = false;
    for (ssize_t i = 0; i < size; i += static_cast<ssize_t>(std::strlen(names.data() + i)) + 1) {
        const char* n = names.data() + i;
        const bool acl = std::strcmp(n, AclName) == 0;
        if (!acl && std::strncmp(n, "user.", 5) != 0) continue;
        hadAcl = hadAcl || acl;
        std::vector<char> value(256);
        ssize_t length;
        while ((length = ::fgetxattr(from, n, value.data(), value.size())) < 0 && errno == ERANGE) value.resize(value.size() * 4);
        const bool copied = length >= 0 && ::fsetxattr(to, n, value.data(), static_cast<std::size_t>(length), 0) == 0;
        if (acl && !copied) return false;
    }
    if (!hadAcl && ::fremovexattr(to, AclName) != 0 && errno != ENODATA && errno != EOPNOTSUPP) return false;
    return true;
}

// An unnamed file where the file system has them, so that a save killed while writing
// leaves nothing behind; a freshly named one otherwise.
Fd NewFile(int folder, const std::string& name, mode_t mode, std::string& temp) {
    Fd fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd.valid()) {
        temp.clear();
        return fd;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = FreshTempName(name);
        fd = Fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.valid() || errno != EEXIST) break;
    }
    return fd;
}

// Gives an unnamed file the name `as`, failing with EEXIST when the name is taken.
bool LinkUnnamed(int fd, int folder, const std::string& as) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
    return ::linkat(fd, "", folder, as.c_str(), AT_EMPTY_PATH) == 0;
}

// Moves the named temporary file to `name` only where nothing stands yet. Where the file
// system can do neither that nor a hard link (FAT), a plain rename is the best there is.
bool RenameNoReplace(int folder, const std::string& temp, const std::string& name) {
    if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return true;
    }
    if (errno == EEXIST) return false;
    return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
}

// Writes the table as a new file beside the old one (`old` locked, or none where the
// file is missing) and puts it in that one's place: renamed over it, or, for a new
// file, named only if nobody made one meanwhile.
Written WriteNew(const Opened& o, const RecordsTable& table, const struct stat* newOwner) {
    const int folder = o.target.folder.get();
    const std::string& name = o.target.name;
    const bool exists = o.kind == Opened::File;
    RemoveLeftovers(folder, name);
    const mode_t mode = exists ? (o.st.st_mode & 0777) : 0666;  // a new file: less the umask
    std::string temp;
    Fd fd = NewFile(folder, name, mode, temp);
    if (!fd.valid()) return Written::Failed;
    bool named = !temp.empty();
    auto fail = [&](Written why = Written::Failed) {
        if (named) ::unlinkat(folder, temp.c_str(), 0);
        return why;
    };
    // Held until the file is in place, so that no sweep takes it for a leftover.
    if (::flock(fd.get(), LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) return fail();
    if (exists) {
        if ((o.st.st_uid != ::geteuid() || o.st.st_gid != ::getegid()) &&
            ::fchown(fd.get(), o.st.st_uid, o.st.st_gid) != 0) {
            if (errno == EPERM) return fail(Written::KeepInPlace);  // another user's file: its owner stays
            if (!NotSupported(errno)) return fail();
        }
        if (::fchmod(fd.get(), mode) != 0 && !NotSupported(errno)) return fail();
        if (!CopyAttributes(o.fd.get(), fd.get())) return fail(Written::KeepInPlace);
    } else if (newOwner && ::fchown(fd.get(), newOwner->st_uid, newOwner->st_gid) != 0 && !NotSupported(errno)) {
        return fail();
    }
    if (!WriteAll(fd.get(), table.Bytes(), RecordsFileSize)) return fail();
    if (::fsync(fd.get()) != 0) return fail();
    if (!exists) {
        // Nobody's file may be overwritten by a first save: if one appeared, merge with it.
        const bool placed = named ? RenameNoReplace(folder, temp, name) : LinkUnnamed(fd.get(), folder, name);
        if (!placed) return fail(errno == EEXIST ? Written::NameTaken : Written::Failed);
        ::fsync(folder);
        return Written::Done;
    }
    for (int attempt = 0; attempt < 8 && !named; ++attempt) {
        temp = FreshTempName(name);
        if (LinkUnnamed(fd.get(), folder, temp))
            named = true;
        else if (errno != EEXIST)
            break;
    }
    if (!named) return Written::Failed;
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) return fail();
    // The rename reaches the disk with the folder.
    ::fsync(folder);
    return Written::Done;
}

Written Write(const Opened& o, const RecordsTable& table, const std::string& old, const struct stat* newOwner) {
    const bool exists = o.kind == Opened::File;
    const bool mayReplace = MayWriteFolder(o.target.folder.get());
    // A user's writable file in a folder closed to them is still theirs to rewrite; every
    // name of a file with several hard links must see the new records.
    if (exists && (o.st.st_nlink > 1 || (!mayReplace && !IsRoot()))) return RewriteInPlace(o.fd.get(), o.st, table, old);
    if (!mayReplace) return Written::Failed;
    const Written w = WriteNew(o, table, newOwner);
    if (w == Written::KeepInPlace) return RewriteInPlace(o.fd.get(), o.st, table, old);
    return w;
}

enum class Read { Missing, File, Refused, Failed };

// The file's bytes under the shared lock. A short file may be one that another program
// is writing in place: look again a few times before taking it as it is.
Read ReadLocked(const std::string& path, std::string& bytes) {
    for (int attempt = 0;; ++attempt) {
        const Opened o = OpenLocked(path, LOCK_SH);
        switch (o.kind) {
            case Opened::Missing: return Read::Missing;
            case Opened::Refused: return Read::Refused;
            case Opened::Unreadable: return Read::Failed;
            case Opened::File: break;
        }
        if (!ReadAll(o.fd.get(), bytes)) {
            // FAT through FUSE loses a file that was renamed away after it was opened.
            if ((errno == ENOENT || errno == ESTALE) && attempt < 3) continue;
            return Read::Failed;
        }
        if (bytes.size() < RecordsFileSize && attempt < 3) {
            SleepMs(2);
            continue;
        }
        return Read::File;
    }
}

}  // namespace

void InterruptLockWait() { interruptions.fetch_add(1); }

RecordsFile::RecordsFile(std::string path, bool createFolder) : path_(std::move(path)), createFolder_(createFolder) {}

namespace {

// mkdir -p, each new folder private to this user, as the data folders' rules ask. Root
// (run with a player's HOME, say) gives a new folder to whoever owns the one above it,
// so that it leaves nothing of its own in the player's home.
bool MakeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "/") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!MakeFolders(SplitPath(folder).first)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
    if (!IsRoot()) return true;
    struct stat above {}, made {};
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (::stat(SplitPath(folder).first.c_str(), &above) != 0 || above.st_uid == 0) return true;
    // The folder just made, not whatever the player may have put in its place.
    if (!fd.valid() || ::fstat(fd.get(), &made) != 0 || made.st_uid != 0) return false;
    return ::fchown(fd.get(), above.st_uid, above.st_gid) == 0;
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
    std::string bytes;
    switch (ReadLocked(path_, bytes)) {
        case Read::Missing:
            state_ = State::Missing;
            merge_.Loaded(nullptr, table);
            return false;
        case Read::Refused: state_ = State::KeptAsFound; return false;
        case Read::Failed:
            state_ = State::Unread;
            merge_.NotRead(table);
            return false;
        case Read::File: break;
    }
    std::memcpy(table.Bytes(), bytes.data(), std::min(bytes.size(), RecordsFileSize));
    state_ = State::Read;
    merge_.Loaded(&bytes, table);
    return true;
}

bool RecordsFile::Refresh(RecordsTable& table) {
    if (state_ == State::KeptAsFound || state_ == State::NotLoaded) return false;
    std::string bytes;
    const Read r = ReadLocked(path_, bytes);
    if (r != Read::File && r != Read::Missing) return false;
    merge_.Reread(table, r == Read::File ? &bytes : nullptr);
    state_ = r == Read::File ? State::Read : State::Missing;
    return true;
}

void RecordsFile::Clear(RecordsTable& table) {
    Refresh(table);
    merge_.Clear(table);
}

bool RecordsFile::Save(RecordsTable& table) {
    if (state_ == State::KeptAsFound) return false;
    merge_.NoteAdditions(table);
    if (createFolder_ && !MakeFolders(SplitPath(path_).first)) return false;
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        const Opened o = OpenLocked(path_, LOCK_EX);
        if (o.kind == Opened::Refused || o.kind == Opened::Unreadable) return false;
        std::string now;
        // A file that cannot be read whole now is not replaced.
        if (o.kind == Opened::File && !ReadAll(o.fd.get(), now)) return false;
        const RecordsTable result = merge_.Merged(table, o.kind == Opened::File ? &now : nullptr);
        // In the data folder, root's new file belongs to the folder's owner, like the folders.
        struct stat folder {};
        const bool giveAway = createFolder_ && IsRoot() && o.kind == Opened::Missing &&
                              ::fstat(o.target.folder.get(), &folder) == 0 && folder.st_uid != 0;
        switch (Write(o, result, now, giveAway ? &folder : nullptr)) {
            case Written::NameTaken: continue;  // another game made the file first
            case Written::Unsure: merge_.MaybeWritten(result); return false;
            case Written::Failed:
            case Written::KeepInPlace: return false;
            case Written::Done: break;
        }
        table = result;
        merge_.Written(result);
        if (state_ != State::NotLoaded) state_ = State::Read;
        return true;
    }
    return false;
}

bool LoadRecords(RecordsTable& table, const std::string& path) { return RecordsFile(path).Load(table); }

bool SaveRecords(const RecordsTable& table, const std::string& path) {
    RecordsTable copy = table;
    return RecordsFile(path).Save(copy);
}

}  // namespace records
