/*
 * Paces repeated looks: Worth judges by the count and the time since the start and the last
 * progress, and Pause measures how late its sleeps return, which stretches the quiet time Worth
 * allows.
 */
#include "retry.h"

#include <time.h>

#include <algorithm>

#include "posix.h"

namespace records::detail {

namespace {
// How many times the worst lateness of a pause the quiet stretch must last.
constexpr long long LatenessFactor = 4;

void PauseUs(long us) {
    timespec ts {us / 1000000, (us % 1000000) * 1000L};
    ::nanosleep(&ts, nullptr);
}
}  // namespace

Retry::Retry(const RetryBounds& bounds)
    : bounds_(bounds), startUs_(NowUs()), quietSinceUs_(startUs_), pauseUs_(bounds.firstPauseUs) {}

// With quietUs 3000, a pause 2000 us late raises this to 8000.
long long Retry::QuietNeededUs() const { return std::max(bounds_.quietUs, LatenessFactor * worstLateUs_); }

bool Retry::Worth(bool progress) {
    const long long now = NowUs();
    if (progress) quietSinceUs_ = now;
    // These limits come first, so neither progress nor leastAttempts can outlast them.
    if (++attempts_ > bounds_.attempts || now - startUs_ >= bounds_.totalUs) return false;
    return attempts_ <= bounds_.leastAttempts || now - quietSinceUs_ < QuietNeededUs();
}

void Retry::Pause() {
    if (pauseUs_ > 0) {
        const long long before = NowUs();
        PauseUs(pauseUs_);
        worstLateUs_ = std::max(worstLateUs_, NowUs() - before - pauseUs_);
    }
    // Zero doubled stays zero; the floor of 50 lets it grow: 0, 50, 100, up to the cap.
    pauseUs_ = std::min(std::max(pauseUs_ * 2, 50L), bounds_.longestPauseUs);
}

}  // namespace records::detail
