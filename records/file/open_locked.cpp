#include "open_locked.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "folder_lock.h"
#include "records_table.h"
#include "retry.h"
#include "temp_names.h"

namespace records::detail {

namespace {

// ---- Is somebody renaming? ----------------------------------------------------------------

// A temporary file of this game's that a save holds (a save of another game, without a
// lock in common: another mount, or a file system without locks).
bool SaveInProgress(int folder, const std::string& entry) {
    Fd fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Signs of a rename in flight after a look-up missed the name: the folder still lists the
// name (NTFS through FUSE does, during a rename), a save of this game is putting its file
// in place, or the folder's names changed since the last look. Another file that merely
// contains the name (records.gph.bak, a killed save's leftover) is no sign.
class RenameWatch {
public:
    bool Progress(int folder, const std::string& name) {
        std::vector<std::string> names = ListFolder(folder);
        std::sort(names.begin(), names.end());
        const bool changed = looked_ && names != names_;
        looked_ = true;
        names_ = std::move(names);
        if (changed || std::binary_search(names_.begin(), names_.end(), name)) return true;
        return std::any_of(names_.begin(), names_.end(),
                           [&](const std::string& e) { return IsTempName(e, name) && SaveInProgress(folder, e); });
    }

private:
    bool looked_ = false;
    std::vector<std::string> names_;
};

// ---- Opening what the name shows ------------------------------------------------------------

enum class Outcome { Done, Again, NotRegular };

// Opens and locks the regular file `o.target` found. Again: it changed between the look
// and the open, or while the lock was awaited.
Outcome OpenTarget(Opened& o, int how) {
    const Target& t = o.target;
    // Opened for reading and writing, as the game always has: a file this user may not
    // write is treated as read-only.
    o.fd = Fd(::openat(t.folder.get(), t.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!o.fd.valid()) {
        if (errno == ENOENT || errno == ELOOP) return Outcome::Again;  // replaced between the look and the open
        o.kind = (errno == EACCES || errno == EPERM || errno == EROFS) ? Opened::Refused : Opened::Unreadable;
        return Outcome::Done;
    }
    if (::fstat(o.fd.get(), &o.st) != 0) {
        // A file system that finds files by name (FAT through FUSE) loses one that was
        // renamed away after it was opened.
        if (errno == ENOENT || errno == ESTALE) return Outcome::Again;
        return Outcome::Done;
    }
    if (!S_ISREG(o.st.st_mode)) return Outcome::NotRegular;
    // A file without any write bit is the read-only mark, for root as well.
    if ((t.viaLink && o.st.st_uid != t.linkOwner) || !HasWriteBits(o.st.st_mode)) {
        o.kind = Opened::Refused;
        return Outcome::Done;
    }
    if (Lock(o.fd.get(), how) == Locked::No) return Outcome::Done;
    // A save replaces the file by rename, leaving the lock on the old one: only a lock on
    // the file the name still leads to counts. Another game's save or a sync tool may
    // have put a new file there meanwhile.
    struct stat now {};
    if (::fstatat(t.folder.get(), t.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, o.st))
        return Outcome::Again;
    o.kind = Opened::File;
    return Outcome::Done;
}

}  // namespace

Opened OpenLocked(const std::string& path, int how) {
    Retry missing(NameMissing), replaced(Replaced);
    RenameWatch watch;
    for (;;) {
        Opened o;
        o.target = Resolve(path);
        if (o.target.kind == Target::Refused || o.target.kind == Target::Failed) {
            o.kind = o.target.kind == Target::Refused ? Opened::Refused : Opened::Unreadable;
            return o;
        }
        // The lock is the file's own (OpenTarget), which only those who may open the file
        // can take. Before there is a file, a first save locks the folder, the one thing
        // there is to lock; a load has nothing to guard. Through FUSE the folder is locked
        // first all the same, so that no game opens the file while another saves: fusefat
        // was seen to read it short or long for a game that had opened it during another's
        // save. Released when `o` goes: before the pause, or with what the caller gets.
        const bool lockFolder =
            o.target.kind == Target::Missing ? how == LOCK_EX : InUserSpace(o.target.folder.get());
        if (lockFolder && o.target.folder.valid() && Lock(o.target.folder.get(), how) == Locked::No) return o;
        if (o.target.kind == Target::Missing) {
            o.kind = Opened::Missing;
            // A rename on some file systems (NTFS and FAT through FUSE) leaves the name
            // missing for a moment; on the local ones in the kernel it never does.
            if (!o.target.folder.valid() || RenamesAreAtomic(o.target.folder.get()) ||
                !missing.Worth(watch.Progress(o.target.folder.get(), o.target.name)))
                return o;
        } else {
            const Outcome outcome = OpenTarget(o, how);
            if (outcome == Outcome::Done) return o;
            if (!replaced.Worth(true)) {
                if (outcome == Outcome::NotRegular) o.kind = Opened::Refused;
                return o;
            }
        }
        const bool wasMissing = o.kind == Opened::Missing;
        o = Opened {};
        (wasMissing ? missing : replaced).Pause();
    }
}

Read ReadLocked(const std::string& path, std::string& bytes) {
    Retry vanished(Replaced), shortFile(ShortFile);
    std::size_t lastSize = 0;
    for (;;) {
        Retry* again = nullptr;
        {
            const Opened o = OpenLocked(path, LOCK_SH);
            switch (o.kind) {
                case Opened::Missing: return Read::Missing;
                case Opened::Refused: return Read::Refused;
                case Opened::Unreadable: return Read::Failed;
                case Opened::File: break;
            }
            if (!ReadAll(o.fd.get(), bytes, RecordsFileSize + 1)) {
                // FAT through FUSE loses a file that was renamed away after it was opened.
                if ((errno != ENOENT && errno != ESTALE) || !vanished.Worth(true)) return Read::Failed;
                again = &vanished;
            } else if (bytes.size() < RecordsFileSize) {
                // A short file may be one that another program is writing in place: look
                // again while it grows, and for a while after.
                if (!shortFile.Worth(bytes.size() != lastSize)) return Read::File;
                lastSize = bytes.size();
                again = &shortFile;
            } else {
                return Read::File;
            }
        }  // the lock goes before the pause
        again->Pause();
    }
}

}  // namespace records::detail
