// Preloaded into a saver: a file system without unnamed temporary files (O_TMPFILE, as
// on FAT or NTFS through FUSE), and a random source that always gives zeros, so that the
// named temporary file's name is known in advance.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

extern "C" {

int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using Real = int (*)(int, const char*, int, ...);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "openat"));
    return real(dirfd, path, flags, mode);
}

ssize_t getrandom(void* buf, size_t size, unsigned int) {
    std::memset(buf, 0, size);
    return static_cast<ssize_t>(size);
}
}
