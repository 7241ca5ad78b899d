// records.gph: the 2040-byte records table as one block, no header.
#pragma once

#include <string>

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
// owner, group and permission bits (never set-user-ID, set-group-ID or sticky); where
// the owner cannot be kept, the file is rewritten in place.
class RecordsFile {
public:
    // With `createFolder`, a save makes the file's folder (and the folders above it,
    // for this user only) when it is missing.
    explicit RecordsFile(std::string path = DefaultRecordsPath, bool createFolder = false);

    // Reads the file's first 2040 bytes over the start of `table`; a shorter file
    // overwrites only what it holds. A file that is missing, refused (see above) or
    // not a regular file is not read and the table is left as it was. A file that
    // was there but could not be read is never replaced by this object.
    // Returns whether anything was read.
    bool Load(RecordsTable& table);

    // Replaces the file with the table: written and synced beside it, then renamed
    // over it, so the old file stays whole unless the new one is complete. Returns
    // false on any failure; the file is then as it was.
    bool Save(const RecordsTable& table);

    // True once a Load found a file it could not read: every later Save fails.
    bool KeptAsFound() const { return keptAsFound_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool createFolder_ = false;
    bool keptAsFound_ = false;
};

// records.gph in the user's data folder: $XDG_DATA_HOME/prygunets, or
// ~/.local/share/prygunets when that is unset or not an absolute path. Bytes, as the
// environment holds them.
std::string UserDataRecordsPath();

// One-off load and save, for callers that keep no state between the two.
bool LoadRecords(RecordsTable& table, const std::string& path = DefaultRecordsPath);
bool SaveRecords(const RecordsTable& table, const std::string& path = DefaultRecordsPath);

}  // namespace records
