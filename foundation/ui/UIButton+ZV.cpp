/*
 * Enlarges the touch area of small buttons through one rule for the button class, leaving their
 * frames unchanged.
 */
#include "foundation/ui/UIButton+ZV.h"

#include "platform/ui/Button.h"

#include <algorithm>

namespace ZV {

bool pointInside(const kit::Button& button, kit::Point point) {
    const kit::Rect bounds = button.bounds();
    // Half of what is missing goes to each side: a 30 by 50 button gains 7 points left and right
    // and nothing above or below.
    const double dx = std::max(kMinimumHitSide - bounds.width(), 0.0) / 2;
    const double dy = std::max(kMinimumHitSide - bounds.height(), 0.0) / 2;
    const kit::Rect area(bounds.minX() - dx, bounds.minY() - dy, bounds.width() + 2 * dx, bounds.height() + 2 * dy);
    return point.x >= area.minX() && point.x < area.maxX() && point.y >= area.minY() && point.y < area.maxY();
}

void installButtonHitArea() { kit::Button::setHitAreaRule(&pointInside); }

}  // namespace ZV
