#pragma once

#include "platform/graphics/Point.h"

#include <array>

namespace kit {

// One element of a Path, as enumeration reports it. Points in use, by type:
// MoveTo and LineTo: points[0]; QuadCurveTo: control points[0], end points[1];
// CurveTo: controls points[0] and points[1], end points[2]; CloseSubpath: none.
struct PathElement {
    enum class Type { MoveTo, LineTo, QuadCurveTo, CurveTo, CloseSubpath };

    Type type = Type::MoveTo;
    std::array<Point, 3> points{};

    constexpr int pointCount() const {
        switch (type) {
            case Type::MoveTo:
            case Type::LineTo: return 1;
            case Type::QuadCurveTo: return 2;
            case Type::CurveTo: return 3;
            case Type::CloseSubpath: return 0;
        }
        return 0;
    }

    // The point the element ends at (the start of the subpath for CloseSubpath is not known here).
    constexpr Point endPoint() const { return pointCount() > 0 ? points[pointCount() - 1] : Point{}; }

    friend constexpr bool operator==(const PathElement&, const PathElement&) = default;
};

}  // namespace kit
