/*
 * Finds the default place of the records file in the user's data folder and makes the folders
 * leading to a file. The path is only put together from the environment or the password entry,
 * touching nothing on disk; MakeFolders creates what is missing, parents first.
 */
#include "data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "posix.h"
#include "records_file.h"

namespace records {

namespace detail {

bool MakeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "/") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Recurses up to the first folder that exists, then makes the missing ones on the way back
    // down.
    if (!MakeFolders(SplitPath(folder).first)) return false;
    // EEXIST means another process made it since the stat above.
    if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
    if (!IsRoot()) return true;
    struct stat above {}, made {};
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (::stat(SplitPath(folder).first.c_str(), &above) != 0 || above.st_uid == 0) return true;
    // The folder just made, not whatever the player may have put in its place.
    if (!fd.valid() || ::fstat(fd.get(), &made) != 0 || made.st_uid != 0) return false;
    return ::fchown(fd.get(), above.st_uid, above.st_gid) == 0;
}

}  // namespace detail

std::string UserDataRecordsPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative or empty value is passed over, and HOME is tried instead.
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && home[0] == '/' ? home : "";
        if (h.empty())
            if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) h = pw->pw_dir;
        base = h + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/prygunets/records.gph";
}

}  // namespace records
