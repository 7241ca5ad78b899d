// The records' lock: flock on the records file itself, shared to read, exclusive to
// save, so that only a user who may open the file can hold up its saves (not anybody who
// may read its folder). A save replaces the file by rename and leaves the lock on the
// old one: whoever takes it judges, once it holds it, whether the name still leads to
// that file, and otherwise looks again (open_locked.cpp). Before the file exists, a first
// save locks the folder instead; through FUSE every read and save locks the folder first.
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
