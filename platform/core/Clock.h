#pragma once

#include <atomic>
#include <chrono>

namespace kit {

// Time as a parameter: everything that waits, schedules or stamps reads a Clock. The system clock
// runs on its own; the manual clock moves only when a test advances it.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    // Monotonic time since an arbitrary origin; used for scheduling.
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;
    // Wall time in seconds since 1970 (the platform's timeIntervalSince1970).
    virtual double secondsSince1970() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    double secondsSince1970() const override;
};

// A clock that stands still until advanced. Both readings move together. Thread-safe.
class ManualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC, a fixed and readable start for tests.
    static constexpr double kDefaultStart = 1767225600.0;

    explicit ManualClock(double secondsSince1970 = kDefaultStart);

    TimePoint now() const override;
    double secondsSince1970() const override;
    bool isManual() const override { return true; }

    void advance(Duration by);
    void advanceTo(TimePoint when);
    void setSecondsSince1970(double seconds);

private:
    std::atomic<Duration::rep> monotonic_{0};
    std::atomic<double> wallStart_;
};

// Helpers for readable durations in seconds.
constexpr Clock::Duration seconds(double s) {
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(s));
}
constexpr double toSeconds(Clock::Duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace kit
