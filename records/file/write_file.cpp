#include "write_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "retry.h"
#include "temp_names.h"

namespace records::detail {

namespace {

// ---- Rewriting in place ---------------------------------------------------------------

// One write of the whole table over the file itself, under the lock the caller holds:
// owner, group, mode, ACL, attributes and hard links stay as they are, and no reader
// (they take the lock too) sees it half written. A write or sync that fails is undone
// with the file's old bytes; Unsure where even that failed.
Written RewriteInPlace(int fd, const struct stat& st, const RecordsTable& table, const std::string& old) {
    const off_t size = static_cast<off_t>(RecordsFileSize);
    if (WriteAll(fd, table.Bytes(), RecordsFileSize) && (st.st_size <= size || ::ftruncate(fd, size) == 0) &&
        ::fsync(fd) == 0)
        return Written::Done;
    const bool undone = WriteAll(fd, reinterpret_cast<const unsigned char*>(old.data()), old.size()) &&
                        (old.size() > RecordsFileSize || ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) &&
                        ::fsync(fd) == 0;
    return undone ? Written::Failed : Written::Unsure;
}

// ---- A new file beside the old one -------------------------------------------------------

enum class Made { Ready, Failed, KeepInPlace };

// An unnamed file where the file system has them, so that a save killed while writing
// leaves nothing behind; a freshly named one otherwise (`temp`).
Fd NewFile(int folder, const std::string& name, mode_t mode, std::string& temp) {
    Fd fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd.valid()) {
        temp.clear();
        return fd;
    }
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
        temp = FreshTempName(name);
        fd = Fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.valid() || errno != EEXIST) break;
    }
    return fd;
}

// The old file's owner, group, permission bits and attributes on the new one, or the
// new owner for a first file. KeepInPlace where they cannot be kept.
Made Dress(int fd, const Opened& o, mode_t mode, const struct stat* newOwner) {
    if (o.kind != Opened::File) {
        const bool given = !newOwner || ::fchown(fd, newOwner->st_uid, newOwner->st_gid) == 0 || NotSupported(errno);
        return given ? Made::Ready : Made::Failed;
    }
    if ((o.st.st_uid != ::geteuid() || o.st.st_gid != ::getegid()) && ::fchown(fd, o.st.st_uid, o.st.st_gid) != 0) {
        if (errno == EPERM) return Made::KeepInPlace;  // another user's file: its owner stays
        if (!NotSupported(errno)) return Made::Failed;
    }
    if (::fchmod(fd, mode) != 0 && !NotSupported(errno)) return Made::Failed;
    return CopyAttributes(o.fd.get(), fd) ? Made::Ready : Made::KeepInPlace;
}

// Puts the written file under the name: a first file only where nobody made one
// meanwhile, otherwise renamed over the old one.
Written Place(int fd, const Opened& o, std::string& temp) {
    const int folder = o.target.folder.get();
    const std::string& name = o.target.name;
    if (o.kind != Opened::File) {
        if (temp.empty() ? LinkUnnamed(fd, folder, name) : RenameNoReplace(folder, temp, name)) return Written::Done;
        return errno == EEXIST ? Written::NameTaken : Written::Failed;
    }
    for (int attempt = 0; attempt < TempNameAttempts && temp.empty(); ++attempt) {
        const std::string fresh = FreshTempName(name);
        if (LinkUnnamed(fd, folder, fresh)) temp = fresh;
        else if (errno != EEXIST) break;
    }
    if (temp.empty()) return Written::Failed;
    return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0 ? Written::Done : Written::Failed;
}

// Writes the table as a new file beside the old one and puts it in that one's place.
Written WriteNew(const Opened& o, const RecordsTable& table, const std::string& old, const struct stat* newOwner) {
    const int folder = o.target.folder.get();
    RemoveLeftovers(folder, o.target.name);
    const mode_t mode = o.kind == Opened::File ? (o.st.st_mode & 0777) : 0666;  // a new file: less the umask
    std::string temp;
    Fd fd = NewFile(folder, o.target.name, mode, temp);
    if (!fd.valid()) return Written::Failed;
    Made made = Made::Failed;
    Written w = Written::Failed;
    // Held until the file is in place, so that no sweep takes it for a leftover.
    if (::flock(fd.get(), LOCK_EX) == 0 || errno == ENOLCK || errno == EOPNOTSUPP) {
        made = Dress(fd.get(), o, mode, newOwner);
        if (made == Made::Ready && WriteAll(fd.get(), table.Bytes(), RecordsFileSize) && ::fsync(fd.get()) == 0)
            w = Place(fd.get(), o, temp);
    }
    if (w == Written::Done) {
        ::fsync(folder);  // the rename reaches the disk with the folder
        return w;
    }
    if (!temp.empty()) ::unlinkat(folder, temp.c_str(), 0);
    return made == Made::KeepInPlace ? RewriteInPlace(o.fd.get(), o.st, table, old) : w;
}

bool MayWriteFolder(int folder) {
    if (IsRoot()) {
        struct stat st {};
        return ::fstat(folder, &st) == 0 && HasWriteBits(st.st_mode);
    }
    return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

Written Write(const Opened& o, const RecordsTable& table, const std::string& old, const struct stat* newOwner) {
    const bool mayReplace = MayWriteFolder(o.target.folder.get());
    // A user's writable file in a folder closed to them is still theirs to rewrite; every
    // name of a file with several hard links must see the new records.
    if (o.kind == Opened::File && (o.st.st_nlink > 1 || (!mayReplace && !IsRoot())))
        return RewriteInPlace(o.fd.get(), o.st, table, old);
    if (!mayReplace) return Written::Failed;
    return WriteNew(o, table, old, newOwner);
}

}  // namespace records::detail
