/*
 * Reads real time from the standard clocks, or simulated time from one atomic nanosecond counter
 * plus a wall-clock offset.
 */
#include "platform/core/Clock.h"

namespace kit {

Clock::TimePoint SystemClock::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

double SystemClock::secondsSince1970() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double secondsSince1970) : wallStart_(secondsSince1970) {}

Clock::TimePoint ManualClock::now() const {
    return TimePoint(Duration(monotonic_.load()));
}

double ManualClock::secondsSince1970() const {
    return wallStart_.load() + toSeconds(Duration(monotonic_.load()));
}

void ManualClock::advance(Duration by) {
    if (by.count() > 0) monotonic_.fetch_add(by.count());
}

void ManualClock::advanceTo(TimePoint when) {
    auto current = monotonic_.load();
    const auto target = when.time_since_epoch().count();
    // A failed exchange reloads current, so the loop ends once another thread has reached the
    // target, and time does not move back.
    while (current < target && !monotonic_.compare_exchange_weak(current, target)) {
    }
}

// Only the offset changes: after advancing 10 s, setting 100 stores 90, and the reading is 90 +
// 10.
void ManualClock::setSecondsSince1970(double seconds) {
    wallStart_.store(seconds - toSeconds(Duration(monotonic_.load())));
}

}  // namespace kit
