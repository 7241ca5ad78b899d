// Putting a table in the file's place: a new file renamed over the old one, or the old
// file rewritten in place, and the choice between the two.
#pragma once

#include <sys/stat.h>

#include <string>

#include "open_locked.h"
#include "records_table.h"

namespace records::detail {

// Unsure: failed after the table may have reached the file.
enum class Written { Done, Failed, Unsure, NameTaken };

// Writes `table` over `o` (locked for saving; a missing file is created only where none
// has appeared meanwhile: NameTaken otherwise). `old`: the file's bytes as read under
// this lock. `newOwner`: for a new file, whom to give it to (null: this user).
Written Write(const Opened& o, const RecordsTable& table, const std::string& old, const struct stat* newOwner);

}  // namespace records::detail
