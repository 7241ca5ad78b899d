#include "temp_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "posix.h"

namespace records::detail {

namespace {
constexpr std::string_view TempMarker = ".prygunets-";
constexpr std::string_view TempSuffix = ".tmp";
constexpr int TempHexDigits = 16;
// A save in progress finishes in well under this; a temporary file older than it, of
// this user and locked by nobody, was left by a save that died.
constexpr long long LeftoverAgeSeconds = 60;
}  // namespace

bool IsTempName(const std::string& entry, const std::string& name) {
    const std::size_t size = name.size() + TempMarker.size() + TempHexDigits + TempSuffix.size();
    if (entry.size() != size || entry.compare(0, name.size(), name) != 0) return false;
    if (entry.compare(name.size(), TempMarker.size(), TempMarker) != 0) return false;
    if (entry.compare(size - TempSuffix.size(), TempSuffix.size(), TempSuffix) != 0) return false;
    const std::size_t hex = name.size() + TempMarker.size();
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(hex),
                       entry.begin() + static_cast<std::ptrdiff_t>(hex + TempHexDigits),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string FreshTempName(const std::string& name) {
    unsigned long long r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        static unsigned long long counter = 0;
        r = (static_cast<unsigned long long>(ts.tv_nsec) << 20) ^ static_cast<unsigned long long>(::getpid()) ^
            (++counter << 48) ^ static_cast<unsigned long long>(ts.tv_sec);
    }
    char hex[TempHexDigits + 1];
    std::snprintf(hex, sizeof hex, "%016llx", r);
    return name + std::string(TempMarker) + hex + std::string(TempSuffix);
}

void RemoveLeftovers(int folder, const std::string& name) {
    const long long now = NowUs(CLOCK_REALTIME) / 1000000;
    for (const std::string& entry : ListFolder(folder)) {
        if (!IsTempName(entry, name)) continue;
        struct stat named {};
        // Never another user's file, whatever its name says (a sticky /tmp, for root).
        if (::fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid() || now - named.st_mtim.tv_sec < LeftoverAgeSeconds)
            continue;
        Fd fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {}, again {};
        if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !SameFile(held, named)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save in progress
        // Still the same file under that name: not renamed away while we looked.
        if (::fstatat(folder, entry.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, again))
            ::unlinkat(folder, entry.c_str(), 0);
    }
}

}  // namespace records::detail
