// What one run knows of the records file and what its games changed since: the entries
// they added and the Clears, replayed onto the file as it is now when another program
// wrote it meanwhile. Pure table logic: the file code hands it bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records_table.h"

namespace records {

class RecordsMerge {
public:
    // The file's bytes as they were just read, or null where there is no file; `table` is
    // the caller's table after the load.
    void Loaded(const std::string* bytes, const RecordsTable& table);
    // A load that could not read the file: whatever the file holds is unknown, so every
    // later save merges with it.
    void NotRead(const RecordsTable& table);

    // The entries in `table` that were not there at the last call: what this run's games
    // added. The rules only ever put a new entry in and sort, so everything else is the
    // same entries in another order.
    void NoteAdditions(const RecordsTable& table);
    // Clear, as pressed: the records of the file as this run last read or wrote it are
    // cleared, wherever they stand in the file later, with this run's unsaved ones;
    // records that reach the file afterwards, from any game, stay. Sets `table` to the
    // defaults.
    void Clear(RecordsTable& table);

    // What a save writes over the file as it is now (`now`, or null where there is none):
    // the caller's table as it is when nobody else wrote since, else the file with this
    // run's changes replayed in their order by the rules' own insertion.
    RecordsTable Merged(const RecordsTable& table, const std::string* now) const;
    // The file holds `table` now and this run's changes are in it.
    void Written(const RecordsTable& table);
    // A save failed after its write may have reached the file: if the file is later
    // found holding exactly `table`, the changes made up to now are in it.
    void MaybeWritten(const RecordsTable& table);
    // The file was read again without a save (`now` as in Merged): `table` becomes what a
    // save would write, and the changes are kept for the save.
    void Reread(RecordsTable& table, const std::string* now);

private:
    struct Change {
        int sizeIndex = 0;  // 0: a Clear
        TRecordEntry entry {};
        bool all = false;         // a Clear of a file never read
        RecordsTable cleared {};  // a Clear's entries
    };
    struct Base {
        bool missing = true;
        std::string bytes;
    };

    bool Matches(const Base& base, const std::string* now) const;
    RecordsTable Replayed(const RecordsTable& table, const std::string* now, std::size_t from) const;
    void Rebase(const std::string* now, std::size_t consumed);

    bool started_ = false;       // without a load, a save writes the table as it is
    bool unknown_ = false;       // the file has never been read
    Base base_;                  // the file as this run last read or wrote it
    std::optional<Base> maybe_;  // what a failed save may have left in it
    std::size_t maybeUpTo_ = 0;  // the changes that save held
    RecordsTable seen_ {};       // the caller's table at the last call
    std::vector<Change> changes_;
};

}  // namespace records
