#pragma once

namespace kit {

// A width and a height, in points. Sizes may be negative where a rectangle runs the other way.
struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    static constexpr Size zero() { return {}; }

    // Each dimension rounded up to a whole number of points, as measured text sizes are reported.
    Size roundedUp() const;

    friend constexpr Size operator*(Size s, double k) { return {s.width * k, s.height * k}; }
    friend constexpr bool operator==(Size, Size) = default;
};

}  // namespace kit
