// records.gph: the 2040-byte records table as one block, no header.
#pragma once

#include <functional>
#include <string>

#include "records_merge.h"
#include "records_table.h"

namespace records {

inline constexpr const char* DefaultRecordsPath = "records.gph";

// The records file of one run. Its path is bytes, exactly as the file system holds
// them (never decoded), and a relative path is taken from the current folder; the
// file is reached through a descriptor of its folder and the *at() calls.
//
// Who may replace it: only a user who may write it (for root: it has a write
// permission bit), and only when this run read it at start-up or it did not exist
// then. A symlink is followed only when its owner owns what it points to, hop by hop;
// a dangling one only when it belongs to this user. The new file keeps the old one's
// owner, group and permission bits (never set-user-ID, set-group-ID or sticky), its
// ACL and user.* attributes; where the owner or the ACL cannot be kept, or the file
// has other hard links, the file is rewritten in place.
//
// Several games may share the file. Every read and write holds a lock (flock on the
// file: shared to read, exclusive to save; a first save, and every one through FUSE,
// locks the folder too), each wait bounded (folder_lock.h, retry.h). A save reads the
// file as it is now; when somebody else changed it since this run last read or wrote it,
// this run's own changes since then (the entries its games added, a Clear) are applied
// to that file by the rules' own insertion and sorting, and the result is written.
class RecordsFile {
public:
    // With `createFolder`, a save makes the file's folder (and the folders above it,
    // for this user only) when it is missing.
    explicit RecordsFile(std::string path = DefaultRecordsPath, bool createFolder = false);

    // Reads the file's first 2040 bytes over the start of `table`; a shorter file
    // overwrites only what it holds. A file that is missing, refused (see above) or
    // not a regular file is not read and the table is left as it was. A file that
    // was there but may not be read is never replaced by this object; one that could
    // not be read (an I/O error, its lock never free) is read again by each save.
    // Returns whether anything was read.
    bool Load(RecordsTable& table);

    // Writes `table`, merged with the file as it is now (see above), and leaves in
    // `table` what the file then holds. Written and synced beside the old file, then
    // renamed over it, so the old file stays whole unless the new one is complete.
    // Without a Load first, the table is written as it is. Returns false on any
    // failure: the file is then as it was (a failed rewrite in place is undone, and if
    // even that fails the next save knows its own bytes), and the next save tries again
    // with all of this run's changes.
    bool Save(RecordsTable& table);

    // Reads the file again without writing it: `table` becomes what a save would write
    // now, so that a finished game is judged against the records as they stand. Returns
    // false, and leaves `table` as it was, when the file could not be read.
    bool Refresh(RecordsTable& table);

    // Clear: sets every entry of `table` to the default. What the file holds now (read
    // again first; where that fails, what this run last saw of it) is cleared by the
    // saves that follow, however late; records written after it, by any game, stay.
    void Clear(RecordsTable& table);

    // True once a Load found a file it may not read: every later Save fails.
    bool KeptAsFound() const { return state_ == State::KeptAsFound; }
    const std::string& Path() const { return path_; }

private:
    enum class State { NotLoaded, Missing, Read, Unread, KeptAsFound };

    std::string path_;
    bool createFolder_ = false;
    State state_ = State::NotLoaded;
    RecordsMerge merge_;
};

// Ends the lock wait in progress, if any, at once: a save waiting then fails. Safe in a
// signal handler; waits that start later are not affected.
void InterruptLockWait();

// How the calling thread spends a lock wait: it runs `over` often and returns once it
// answers true (the lock taken, the bound passed or a signal come). Unset, the thread
// just sleeps; a program with windows sets one that keeps them painting.
using LockWaitLoop = std::function<void(const std::function<bool()>& over)>;
void SetLockWaitLoop(LockWaitLoop loop);

// records.gph in the user's data folder: $XDG_DATA_HOME/prygunets, or
// ~/.local/share/prygunets when that is unset or not an absolute path. Bytes, as the
// environment holds them.
std::string UserDataRecordsPath();

// One-off load and save, for callers that keep no state between the two.
bool LoadRecords(RecordsTable& table, const std::string& path = DefaultRecordsPath);
bool SaveRecords(const RecordsTable& table, const std::string& path = DefaultRecordsPath);

}  // namespace records
