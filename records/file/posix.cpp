/*
 * Wraps the Linux calls through which the records file is found, read, written and put in place.
 * Reads and writes go by explicit offsets, so the descriptor's own position plays no part. The two
 * functions that name a new file try one call after another and stop as soon as errno says the
 * name is taken. ReadAll's caller judges a failure by errno, so nothing that could change it may
 * run between the failing call and the return.
 */
#include "posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace records::detail {

// ---- Descriptors and permissions ----------------------------------------------------

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this check a self-move would close the descriptor and leave -1 behind.
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    // Marks it closed, so that the destructor after an early reset does not close a number the
    // system has since given to another file.
    fd_ = -1;
}

bool IsRoot() { return ::geteuid() == 0; }
bool HasWriteBits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }
// Inode numbers are unique only within one device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
bool NotSupported(int error) { return error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

bool InUserSpace(int fd) {
    constexpr long FuseMagic = 0x65735546;
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && static_cast<long>(fs.f_type) == FuseMagic;
}

bool RenamesAreAtomic(int fd) {
    // Local file systems in the kernel: a lookup sees the old file or the new one, never
    // neither. (Network and FUSE file systems may do a rename in steps.)
    constexpr unsigned long Local[] = {
        0xEF53,      // ext2, ext3, ext4
        0x01021994,  // tmpfs
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x794C7630,  // overlayfs
        0xF2F52010,  // f2fs
        0x4D44,      // vfat, msdos
        0x2011BAB0,  // exfat
        0x7366746E,  // ntfs3
        0x2FC12FC1,  // zfs
    };
    struct statfs fs {};
    // Unknown counts as not atomic: OpenLocked then may look again instead of taking a missing
    // name at its word.
    if (::fstatfs(fd, &fs) != 0) return false;
    return std::find(std::begin(Local), std::end(Local), static_cast<unsigned long>(fs.f_type)) != std::end(Local);
}

// ---- Paths and folders ----------------------------------------------------------------

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    // A trailing slash leaves the name empty: "a/b/" gives "a/b" and "".
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Fd OpenFolder(int at, const std::string& folder) {
    Fd fd(::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be searched and written but not read is reached all the same:
    // the *at() calls need no more.
    if (!fd.valid() && errno == EACCES) fd = Fd(::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

std::vector<std::string> ListFolder(int folder) {
    std::vector<std::string> names;
    // Opened anew through ".", because closedir closes the descriptor it was given and the caller
    // still needs `folder`. This also works where `folder` was opened with O_PATH, which cannot be
    // listed itself.
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return names;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// ---- Time -------------------------------------------------------------------------------

void SleepMs(long ms) {
    // nanosleep wants the nanoseconds below one second: 1500 ms becomes 1 s and 500000000 ns.
    timespec ts {ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&ts, nullptr);
}

long long NowUs(clockid_t clock) {
    timespec ts {};
    ::clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// ---- Whole reads and writes -----------------------------------------------------------

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A short write goes on where it stopped: if 600 of 1000 bytes were taken, the next call
        // asks for 400 at offset 600.
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could spin without getting further.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& out, std::size_t limit) {
    // Sized to the limit first and cut to what was read at the end. After a failure it still has
    // the full length, so its size then says nothing about the file.
    out.assign(limit, '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file before the limit is no error; the caller sees it in the shorter size.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

// ---- Putting a new file in place --------------------------------------------------------

bool LinkUnnamed(int fd, int folder, const std::string& as) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // The entry under /proc is a link to the open file, so it has to be followed, or the link
    // itself would be the thing linked. The second call below does without /proc but may need a
    // privilege.
    if (::linkat(AT_FDCWD, self.c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
    return ::linkat(fd, "", folder, as.c_str(), AT_EMPTY_PATH) == 0;
}

bool RenameNoReplace(int folder, const std::string& temp, const std::string& name) {
    if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    // A hard link also refuses a name that is taken. Until the unlink, both names lead to the same
    // file, so `name` is never seen half made.
    if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return true;
    }
    if (errno == EEXIST) return false;
    return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
}

// ---- Attributes -----------------------------------------------------------------------

namespace {
constexpr const char* AclName = "system.posix_acl_access";

std::vector<char> Attribute(int fd, const char* name, ssize_t& length) {
    std::vector<char> value(256);
    // Grows from 256 to 1024 to 4096 bytes and so on while the value does not fit. The buffer is
    // not cut afterwards: `length` holds the true size, or -1 on failure.
    while ((length = ::fgetxattr(fd, name, value.data(), value.size())) < 0 && errno == ERANGE)
        value.resize(value.size() * 4);
    return value;
}
}  // namespace

bool CopyAttributes(int from, int to) {
    std::vector<char> names(1024);
    ssize_t size;
    while ((size = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE) names.resize(names.size() * 4);
    // A file system without attributes has no ACL to keep either.
    if (size < 0) return true;
    // The new file may have inherited a default ACL that the old one did not have.
    bool hadAcl = false;
    // The list is names end to end, each closed by a zero byte: for "user.a" and "user.bc" `i`
    // goes 0, 7, 15, and 15 is the size.
    for (ssize_t i = 0; i < size; i += static_cast<ssize_t>(std::strlen(names.data() + i)) + 1) {
        const char* n = names.data() + i;
        const bool acl = std::strcmp(n, AclName) == 0;
        if (!acl && std::strncmp(n, "user.", 5) != 0) continue;
        hadAcl = hadAcl || acl;
        ssize_t length = 0;
        const std::vector<char> value = Attribute(from, n, length);
        // An attribute that could not be read, perhaps removed since the listing, counts as not
        // copied.
        const bool copied = length >= 0 && ::fsetxattr(to, n, value.data(), static_cast<std::size_t>(length), 0) == 0;
        if (acl && !copied) return false;
    }
    // ENODATA means there was no ACL to remove, EOPNOTSUPP that the file system keeps none; either
    // way the new file has no ACL the old one lacked.
    if (!hadAcl && ::fremovexattr(to, AclName) != 0 && errno != ENODATA && errno != EOPNOTSUPP) return false;
    return true;
}

}  // namespace records::detail
