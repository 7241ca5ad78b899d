// Every bound on waiting and looking again in the file code, and the one object that
// keeps them. The file code looks again where another program is in the middle of
// something: a rename (the name missing for a moment), a write in place (a short
// file), a replacement between a look and an open. Pauses fixed in milliseconds are
// outlasted by a busy machine; these grow, and the stretch without any sign of progress
// after which a look gives up grows with how late this process's own pauses come back:
// a machine busy enough to hold the other program up holds this one up as well.
#pragma once

namespace records::detail {

struct RetryBounds {
    long firstPauseUs;   // 0: look again at once
    long longestPauseUs;
    int leastAttempts;   // look again at least this many times, however slow the looks
    long long quietUs;   // then give up after this long without progress, on an idle machine
    long long totalUs;   // and after this long in all
    int attempts;        // and after this many looks again
};

// The name missing: another program's rename may be in flight.
inline constexpr RetryBounds NameMissing {1000, 16000, 2, 3000, 1000000, 1000};
// A file shorter than a table: somebody may be writing it.
inline constexpr RetryBounds ShortFile {2000, 16000, 3, 6000, 1000000, 1000};
// The file gone after it was opened (FAT through FUSE loses a file renamed away), or
// replaced between the look and the open, or another game's first save taking the name.
inline constexpr RetryBounds Replaced {0, 2000, 0, 2000000, 2000000, 64};
// A lock held by another game or program.
inline constexpr long long LockWaitUs = 2000000;
// Fresh names for a temporary file when one is taken.
inline constexpr int TempNameAttempts = 8;

class Retry {
public:
    explicit Retry(const RetryBounds& bounds);

    // After a look that did not succeed: pauses and returns true when the caller should
    // look again. `progress`: that look saw something change, a sign that another
    // program is still at work.
    bool Again(bool progress = false) {
        if (!Worth(progress)) return false;
        Pause();
        return true;
    }
    // The same in two steps, for a caller that lets go of its lock in between.
    bool Worth(bool progress);
    void Pause();

private:
    long long QuietNeededUs() const;

    RetryBounds bounds_;
    long long startUs_;
    long long quietSinceUs_;
    long long worstLateUs_ = 0;
    long pauseUs_;
    int attempts_ = 0;
};

}  // namespace records::detail
