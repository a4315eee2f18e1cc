#pragma once

namespace kit {

// A location in a two-dimensional coordinate space, in points. The y axis points down.
struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    static constexpr Point zero() { return {}; }

    constexpr Point offsetBy(double dx, double dy) const { return {x + dx, y + dy}; }

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point p, double k) { return {p.x * k, p.y * k}; }
    friend constexpr Point operator*(double k, Point p) { return {p.x * k, p.y * k}; }
    friend constexpr bool operator==(Point, Point) = default;
};

}  // namespace kit
