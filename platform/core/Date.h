#pragma once

#include <compare>

namespace kit {

// A moment in time as seconds since 1970-01-01 00:00:00 UTC, with a fractional part. A plain
// value: the current moment comes from the application's clock, which the caller asks.
class Date {
public:
    // The moment 1970-01-01 00:00:00 UTC.
    constexpr Date() = default;

    static constexpr Date fromTimeInterval(double secondsSince1970) {
        return Date(secondsSince1970);
    }

    constexpr double timeIntervalSince1970() const { return secondsSince1970_; }

    constexpr Date addingTimeInterval(double seconds) const {
        return Date(secondsSince1970_ + seconds);
    }

    friend constexpr bool operator==(const Date&, const Date&) = default;
    friend constexpr auto operator<=>(const Date&, const Date&) = default;

private:
    constexpr explicit Date(double secondsSince1970) : secondsSince1970_(secondsSince1970) {}

    double secondsSince1970_ = 0.0;
};

}  // namespace kit
