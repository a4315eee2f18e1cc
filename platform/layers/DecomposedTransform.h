#pragma once

#include "platform/graphics/Transform3D.h"

#include <optional>

namespace kit {

// A flat layer transform taken apart into what the animatable key paths name: a scale (with a
// shear), a rotation about z, and a translation, applied in that order. Transforms are animated
// part by part, so that a turn from π/4 to 5π/4 rotates rather than shrinking through a point.
struct DecomposedTransform {
    double translateX = 0;
    double translateY = 0;
    double translateZ = 0;
    double scaleX = 1;
    double scaleY = 1;
    double scaleZ = 1;
    // How far the y axis leans towards x, relative to the y scale.
    double shear = 0;
    // Radians; positive turns clockwise on the screen, as Transform3D::rotationZ does.
    double rotation = 0;

    // Nothing for a transform with perspective or one that tilts the z axis; those are animated
    // entry by entry.
    static std::optional<DecomposedTransform> of(const Transform3D& transform);
    Transform3D recompose() const;

    // Part by part; the rotation turns the shorter way round.
    static DecomposedTransform interpolate(const DecomposedTransform& from, const DecomposedTransform& to,
                                           double fraction);
};

}  // namespace kit
