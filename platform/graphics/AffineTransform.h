#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <optional>

namespace kit {

// A 2D affine transform in the platform's row-vector convention:
//
//     [x' y' 1] = [x y 1] * | a  b  0 |
//                           | c  d  0 |
//                           | tx ty 1 |
//
// so x' = a·x + c·y + tx and y' = b·x + d·y + ty. With the y axis pointing down, a positive rotation
// turns clockwise on the screen. `t.concat(u)` applies t first, then u.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians);

    constexpr bool isIdentity() const { return *this == identity(); }

    // This transform followed by `other`.
    constexpr AffineTransform concat(const AffineTransform& other) const {
        return {a * other.a + b * other.c,
                a * other.b + b * other.d,
                c * other.a + d * other.c,
                c * other.b + d * other.d,
                tx * other.a + ty * other.c + other.tx,
                tx * other.b + ty * other.d + other.ty};
    }

    // The operation first, then this transform (so the operation acts in this transform's local
    // space), as the platform's translate/scale/rotate of a transform do.
    constexpr AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    constexpr AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(double radians) const;

    constexpr double determinant() const { return a * d - b * c; }

    // Nothing when the transform cannot be inverted (zero or non-finite determinant).
    std::optional<AffineTransform> inverted() const;

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes are vectors: the translation does not apply.
    constexpr Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The smallest upright rectangle holding the four transformed corners. A null rectangle
    // stays null.
    Rect apply(const Rect& r) const;

    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace kit
