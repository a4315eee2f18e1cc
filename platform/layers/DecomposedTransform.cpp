/*
 * Splits a flat transform into translation, scale, shear and rotation, blends two such sets, and
 * multiplies a set back into a matrix. The split and recompose must keep the same factor order and
 * signs, or a transform would change merely by passing through both.
 */
#include "platform/layers/DecomposedTransform.h"

#include <cmath>
#include <numbers>

namespace kit {

std::optional<DecomposedTransform> DecomposedTransform::of(const Transform3D& t) {
    if (t.m13 != 0 || t.m14 != 0 || t.m23 != 0 || t.m24 != 0 || t.m31 != 0 || t.m32 != 0 || t.m34 != 0 ||
        t.m44 != 1) {
        return std::nullopt;
    }
    DecomposedTransform d;
    d.translateX = t.m41;
    d.translateY = t.m42;
    d.translateZ = t.m43;
    d.scaleZ = t.m33;
    // The 2 x 2 part is L·R: rows (sx, 0) and (shear·sy, sy) times the rotation's rows
    // (cos, sin) and (−sin, cos).
    const double sx = std::hypot(t.m11, t.m12);
    // A collapsed x row has no direction, so the angle then comes from the y row.
    if (sx > 1e-12) {
        d.rotation = std::atan2(t.m12, t.m11);
    } else {
        d.rotation = std::hypot(t.m21, t.m22) > 1e-12 ? std::atan2(-t.m21, t.m22) : 0;
    }
    const double cs = std::cos(d.rotation);
    const double sn = std::sin(d.rotation);
    d.scaleX = sx;
    // scaleX is a length and never negative, so a mirror shows up here: m11 = −1, m22 = 1 becomes
    // a half turn with scaleY −1.
    d.scaleY = -t.m21 * sn + t.m22 * cs;
    const double lean = t.m21 * cs + t.m22 * sn;
    d.shear = std::abs(d.scaleY) > 1e-12 ? lean / d.scaleY : 0;
    return d;
}

Transform3D DecomposedTransform::recompose() const {
    const double cs = std::cos(rotation);
    const double sn = std::sin(rotation);
    const double lean = shear * scaleY;
    Transform3D t;
    t.m11 = scaleX * cs;
    t.m12 = scaleX * sn;
    t.m21 = lean * cs - scaleY * sn;
    t.m22 = lean * sn + scaleY * cs;
    t.m33 = scaleZ;
    t.m41 = translateX;
    t.m42 = translateY;
    t.m43 = translateZ;
    return t;
}

DecomposedTransform DecomposedTransform::interpolate(const DecomposedTransform& from, const DecomposedTransform& to,
                                                     double fraction) {
    const auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    // remainder brings the difference into −π to π: from 170° to −170° it is +20°, not −340°, and
    // the rotation ends at 190°, the same direction.
    double turn = std::remainder(to.rotation - from.rotation, 2 * std::numbers::pi);
    DecomposedTransform d;
    d.translateX = mix(from.translateX, to.translateX);
    d.translateY = mix(from.translateY, to.translateY);
    d.translateZ = mix(from.translateZ, to.translateZ);
    d.scaleX = mix(from.scaleX, to.scaleX);
    d.scaleY = mix(from.scaleY, to.scaleY);
    d.scaleZ = mix(from.scaleZ, to.scaleZ);
    d.shear = mix(from.shear, to.shear);
    d.rotation = from.rotation + turn * fraction;
    return d;
}

}  // namespace kit
