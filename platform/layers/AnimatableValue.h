#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/Transform3D.h"

#include <variant>

namespace kit {

// The value of one animatable layer property, as an animation reads and supplies it.
using AnimatableValue = std::variant<double, Point, Size, Rect, Color, Transform3D>;

}  // namespace kit
