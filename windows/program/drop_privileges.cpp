/*
 * Gives up set-user-ID and set-group-ID rights for good, then reads the ids back to confirm it.
 */
#include "drop_privileges.h"

#include <unistd.h>

bool DropSetIdPrivileges() {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0) return false;
    // The group first, while a set-user-ID root could still change it.
    if ((egid != rgid || sgid != rgid) && ::setresgid(rgid, rgid, rgid) != 0) return false;
    // The saved id counts too: left different, it would let the process switch back.
    if ((euid != ruid || suid != ruid) && ::setresuid(ruid, ruid, ruid) != 0) return false;
    return ::getresuid(&ruid, &euid, &suid) == 0 && ::getresgid(&rgid, &egid, &sgid) == 0 && euid == ruid &&
           suid == ruid && egid == rgid && sgid == rgid;
}
