#include "resolve.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace records::detail {

namespace {

constexpr int MostHops = 40;  // past this, a loop or a chain too long to be honest

// What a failed look-up says of the path: refused for good, or a passing error that a
// later save may get past.
Target::Kind Failure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG: return Target::Refused;
        default: return Target::Failed;
    }
}

// One hop: false when `t` is final (its kind set), true when it now names the link's
// target.
bool Step(Target& t) {
    struct stat st {};
    if (::fstatat(t.folder.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) t.kind = Failure(errno);
        else if (!t.viaLink || t.linkOwner == ::geteuid()) t.kind = Target::Missing;
        return false;
    }
    if (t.viaLink && st.st_uid != t.linkOwner) return false;  // a link to somebody else's file
    if (!S_ISLNK(st.st_mode)) {
        t.st = st;
        t.kind = S_ISREG(st.st_mode) ? Target::Regular : Target::Refused;
        return false;
    }
    char buf[4096];
    const ssize_t n = ::readlinkat(t.folder.get(), t.name.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return false;
    auto [nextFolder, nextName] = SplitPath(std::string(buf, static_cast<std::size_t>(n)));
    Fd next = OpenFolder(t.folder.get(), nextFolder);
    if (!next.valid() && errno != ENOENT) t.kind = Failure(errno);
    if (!next.valid() || nextName.empty()) return false;
    t.folder = std::move(next);
    t.name = nextName;
    t.viaLink = true;
    t.linkOwner = st.st_uid;
    return true;
}

}  // namespace

Target Resolve(const std::string& path) {
    Target t;
    auto [folder, name] = SplitPath(path);
    t.folder = OpenFolder(AT_FDCWD, folder);
    t.name = name;
    if (!t.folder.valid()) t.kind = errno == ENOENT ? Target::Missing : Failure(errno);  // missing: nothing there yet
    if (!t.folder.valid() || t.name.empty()) return t;
    for (int hop = 0; hop < MostHops; ++hop)
        if (!Step(t)) return t;
    t.kind = Target::Refused;
    return t;
}

}  // namespace records::detail
