// Opening the records file with the lock held, judged on the file that was opened, not
// on what the name showed a moment before: another program may be replacing it by
// rename. Here is the policy of when to look again (with the bounds of retry.h) and of
// which files are refused.
#pragma once

#include <sys/stat.h>

#include <string>

#include "posix.h"
#include "resolve.h"

namespace records::detail {

struct Opened {
    enum Kind { Missing, File, Refused, Unreadable } kind = Unreadable;
    Target target;  // for a missing file, its folder descriptor holds a save's lock
    Fd fd;
    struct stat st {};
};

// `how`: LOCK_SH to read, LOCK_EX to save.
Opened OpenLocked(const std::string& path, int how);

enum class Read { Missing, File, Refused, Failed };
// The file's first bytes (one more than a table, so that a longer file can be told from
// a whole one) under the shared lock.
Read ReadLocked(const std::string& path, std::string& bytes);

}  // namespace records::detail
