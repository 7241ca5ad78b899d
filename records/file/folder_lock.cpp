#include "folder_lock.h"

#include <sys/file.h>

#include <atomic>
#include <cerrno>

#include "posix.h"
#include "records_file.h"
#include "retry.h"

namespace records {

namespace {
// Bumped by a signal: a lock wait that sees it change gives up.
std::atomic<unsigned> interruptions {0};
}  // namespace

void InterruptLockWait() { interruptions.fetch_add(1); }

namespace detail {

Locked Lock(int fd, int how) {
    const unsigned seen = interruptions.load();
    const long long deadline = NowUs() + LockWaitUs;
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return Locked::Yes;
        if (errno == EINTR) continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return Locked::Unsupported;
        if (errno == EBADF) return Locked::NotOpen;
        if (errno != EWOULDBLOCK) return Locked::No;
        if (interruptions.load() != seen || NowUs() >= deadline) return Locked::No;
        SleepMs(2);
    }
}

}  // namespace detail
}  // namespace records
