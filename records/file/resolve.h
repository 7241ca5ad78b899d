// Where the records path leads once its symlinks are followed by the owner-match rule: a
// link is followed only when its owner also owns what it points to, hop by hop; a link to
// nothing only when it is this user's own.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "posix.h"

namespace records::detail {

struct Target {
    // Failed: a passing error (an I/O error, a share gone for a moment), unlike Refused.
    enum Kind { Missing, Regular, Refused, Failed } kind = Refused;
    Fd folder;
    std::string name;
    struct stat st {};
    bool viaLink = false;
    uid_t linkOwner = 0;  // what the file must be owned by when reached through a link
};

Target Resolve(const std::string& path);

}  // namespace records::detail
