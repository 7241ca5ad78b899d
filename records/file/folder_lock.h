// The records' lock: flock on the folder that holds the file, shared to read, exclusive
// to save. The folder, not the file: a save replaces the file, so a lock on it would be
// left behind on the old one, and file systems without inode numbers (FAT through FUSE)
// cannot tell the new file from the old. The folder stays. The file is locked as well,
// after the folder, for a game that may not read the folder and so cannot lock it; that
// one judges, once it holds the file's lock, whether the name still leads to that file.
#pragma once

namespace records::detail {

enum class Locked { Yes, Unsupported, NotOpen, No };

// Waits in the kernel's queue, a bounded time (retry.h), and no longer once
// InterruptLockWait is called; the caller's thread meanwhile runs the wait loop set by
// SetLockWaitLoop. Where
// the file system has no locks at all the caller goes on without one; NotOpen: a folder
// reached but not opened (one this user may not read) takes no lock.
Locked Lock(int fd, int how);

// A save of this process just let go of the exclusive lock: its next one waits its turn.
void NoteReleased();

}  // namespace records::detail
