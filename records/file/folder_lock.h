// The records' lock: flock on the folder that holds the file, shared to read, exclusive
// to save. The folder, not the file: a save replaces the file, so a lock on it would be
// left behind on the old one, and file systems without inode numbers (FAT through FUSE)
// cannot tell the new file from the old. The folder stays.
#pragma once

namespace records::detail {

enum class Locked { Yes, Unsupported, No };

// Waits a bounded time (retry.h), and no longer once InterruptLockWait is called. Where
// the file system has no locks at all the caller goes on without one.
Locked Lock(int folderFd, int how);

}  // namespace records::detail
