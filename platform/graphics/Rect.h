#pragma once

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <algorithm>
#include <limits>

namespace kit {

// A rectangle: an origin and a size, in points. Sizes may be negative; the edge accessors and every
// operation read the rectangle standardized (non-negative size). The null rectangle (infinite
// origin, zero size) is what an empty intersection gives; it stands for "no rectangle" and is
// absorbed by a union.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, 0, 0};
    }

    constexpr bool isNull() const {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return origin.x == inf || origin.y == inf;
    }
    // Null, or without area.
    constexpr bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    constexpr double minX() const { return std::min(origin.x, origin.x + size.width); }
    constexpr double maxX() const { return std::max(origin.x, origin.x + size.width); }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double minY() const { return std::min(origin.y, origin.y + size.height); }
    constexpr double maxY() const { return std::max(origin.y, origin.y + size.height); }
    constexpr double midY() const { return origin.y + size.height / 2; }
    constexpr double width() const { return size.width < 0 ? -size.width : size.width; }
    constexpr double height() const { return size.height < 0 ? -size.height : size.height; }
    constexpr Point center() const { return {midX(), midY()}; }

    constexpr Rect standardized() const {
        if (isNull()) {
            return *this;
        }
        return {minX(), minY(), width(), height()};
    }

    constexpr Rect offsetBy(double dx, double dy) const {
        if (isNull()) {
            return *this;
        }
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }

    // Moves every edge inward by dx and dy (outward when negative). A rectangle inset past its own
    // size gives the null rectangle.
    constexpr Rect insetBy(double dx, double dy) const {
        if (isNull()) {
            return *this;
        }
        const Rect r = standardized();
        const double w = r.size.width - 2 * dx;
        const double h = r.size.height - 2 * dy;
        if (w < 0 || h < 0) {
            return null();
        }
        return {r.origin.x + dx, r.origin.y + dy, w, h};
    }

    // The rectangle inside the insets (UIEdgeInsetsInsetRect); not standardized, not clamped.
    constexpr Rect inset(const EdgeInsets& insets) const {
        return {origin.x + insets.left, origin.y + insets.top, size.width - insets.horizontal(),
                size.height - insets.vertical()};
    }

    // The smallest rectangle holding both; a null operand is ignored.
    constexpr Rect unionWith(const Rect& other) const {
        if (isNull()) {
            return other.standardized();
        }
        if (other.isNull()) {
            return standardized();
        }
        const double x0 = std::min(minX(), other.minX());
        const double y0 = std::min(minY(), other.minY());
        const double x1 = std::max(maxX(), other.maxX());
        const double y1 = std::max(maxY(), other.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The common part, or the null rectangle when they do not meet. Rectangles that only touch
    // give a rectangle without area.
    constexpr Rect intersection(const Rect& other) const {
        if (isNull() || other.isNull()) {
            return null();
        }
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (x1 < x0 || y1 < y0) {
            return null();
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // True when the two share an area (touching edges do not count).
    constexpr bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

    // Half-open: the minimum edges are inside, the maximum edges are not.
    constexpr bool contains(Point p) const {
        return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }

    constexpr bool contains(const Rect& other) const {
        if (isNull() || other.isNull()) {
            return false;
        }
        return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
               other.maxY() <= maxY();
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kit
