#pragma once

#include "platform/graphics/Point.h"

namespace kit {
class Button;
}

// Every button of the app takes touches in an area of at least 44 by 44 points around its centre.
namespace ZV {

inline constexpr double kMinimumHitSide = 44;

// The bounds grown by max(44 − w, 0) / 2 left and right and max(44 − h, 0) / 2 top and bottom.
bool pointInside(const kit::Button& button, kit::Point point);

// Installs pointInside as the hit-area rule of every button. Called once at start.
void installButtonHitArea();

}  // namespace ZV
