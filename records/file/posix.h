// The system calls the records file code makes, each wrapped once: descriptors, whole
// reads and writes, folder listings, the clock, and the ways of putting a new file in
// place. No policy here: who may do what, and when to look again, is decided elsewhere.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace records::detail {

// A descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

bool IsRoot();
bool HasWriteBits(mode_t mode);
bool SameFile(const struct stat& a, const struct stat& b);
// File systems without owners or modes (FAT, through FUSE or not) refuse to set them.
bool NotSupported(int error);
// A file system served by a program in user space (FUSE: ntfs-3g, fusefat, sshfs).
bool InUserSpace(int fd);
// A local file system whose renames no lookup can see half done: a name missing there is
// missing, not on its way.
bool RenamesAreAtomic(int fd);

// Splits "a/b/c" into "a/b" and "c"; a bare name lies in ".", "/c" in "/".
std::pair<std::string, std::string> SplitPath(const std::string& path);
// Opened to be read where it may be, else only to be reached (O_PATH: no listing, no lock).
Fd OpenFolder(int at, const std::string& folder);
// The names in a folder (not "." and ".."); empty where it may not be read.
std::vector<std::string> ListFolder(int folder);

void SleepMs(long ms);
long long NowUs(clockid_t clock = CLOCK_MONOTONIC);

bool WriteAll(int fd, const unsigned char* data, std::size_t size);
// Up to `limit` bytes from the start; false on a read error (errno says which).
bool ReadAll(int fd, std::string& out, std::size_t limit);

// Gives an unnamed (O_TMPFILE) file the name `as`, failing with EEXIST when it is taken.
bool LinkUnnamed(int fd, int folder, const std::string& as);
// Moves `temp` to `name` only where nothing stands yet (EEXIST otherwise). Where the file
// system can do neither that nor a hard link (FAT), a plain rename is the best there is.
bool RenameNoReplace(int folder, const std::string& temp, const std::string& name);
// The access ACL and the user.* attributes of `from`, onto `to`. False only when an ACL
// that `from` has could not be given to `to`; the user.* attributes are kept where the
// file system lets us.
bool CopyAttributes(int from, int to);

}  // namespace records::detail
