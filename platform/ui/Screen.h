#pragma once

#include "platform/graphics/Rect.h"

namespace kit {

// The phone's screen: its bounds in points (portrait) and the number of pixels per point.
class Screen {
public:
    constexpr Screen(Rect bounds, double scale) : bounds_(bounds), scale_(scale) {}

    // The current runtime's device screen (the setting "device.screen", read at start): 375 x 667
    // points at scale 2 by default, and without a runtime.
    static Screen mainScreen();

    constexpr Rect bounds() const { return bounds_; }
    constexpr double scale() const { return scale_; }

private:
    Rect bounds_;
    double scale_;
};

}  // namespace kit
