#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"

#include <optional>

namespace kit {

// A 4x4 layer transform in the platform's row-vector convention ([x y z 1] * M), laid out as
// m11…m44 with the translation in m41, m42, m43. `t.concat(u)` applies t first, then u, and
// `translated`/`scaled`/`rotatedZ` put the operation first, as the platform's functions do.
// Layers use it for scales, rotations about z and translations; a transform that keeps z = 0
// flat converts to and from an AffineTransform.
struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static constexpr Transform3D identity() { return {}; }
    static constexpr Transform3D translation(double tx, double ty, double tz = 0) {
        Transform3D t;
        t.m41 = tx;
        t.m42 = ty;
        t.m43 = tz;
        return t;
    }
    static constexpr Transform3D scale(double sx, double sy, double sz = 1) {
        Transform3D t;
        t.m11 = sx;
        t.m22 = sy;
        t.m33 = sz;
        return t;
    }
    // Rotation about the z axis; positive turns clockwise on the screen (y down).
    static Transform3D rotationZ(double radians);

    // The affine transform as a flat 3D transform.
    static constexpr Transform3D fromAffine(const AffineTransform& t) {
        Transform3D r;
        r.m11 = t.a;
        r.m12 = t.b;
        r.m21 = t.c;
        r.m22 = t.d;
        r.m41 = t.tx;
        r.m42 = t.ty;
        return r;
    }

    constexpr bool isIdentity() const { return *this == identity(); }

    // True when the transform maps the z = 0 plane onto itself without perspective, so that
    // affine() describes it exactly.
    constexpr bool isAffine() const {
        return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 &&
               m34 == 0 && m43 == 0 && m44 == 1;
    }

    // The x/y part (m11, m12, m21, m22, m41, m42), exact when isAffine().
    constexpr AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

    Transform3D concat(const Transform3D& other) const;
    Transform3D translated(double tx, double ty, double tz = 0) const;
    Transform3D scaled(double sx, double sy, double sz = 1) const;
    Transform3D rotatedZ(double radians) const;

    // Nothing when the matrix is singular.
    std::optional<Transform3D> inverted() const;

    // Maps a point of the z = 0 plane, with the perspective divide.
    Point apply(Point p) const;

    friend constexpr bool operator==(const Transform3D&, const Transform3D&) = default;
};

}  // namespace kit
