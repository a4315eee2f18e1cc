#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/Button.h"

// An item of the path menu: a custom button that flies out of the main button along
// `expandAngle` (radians, counter-clockwise from the positive x axis as seen on screen) and rests
// `expandLevel` × 120 points from it. The menu computes the four points. Main thread only.
class FCXPathButtonItem : public kit::Button {
public:
    FCXPathButtonItem() : kit::Button(kit::ButtonType::Custom) {}

    double expandAngle() const { return expandAngle_; }
    void setExpandAngle(double angle) { expandAngle_ = angle; }
    double expandLevel() const { return expandLevel_; }
    void setExpandLevel(double level) { expandLevel_ = level; }
    // Where the item rests while the menu is closed: the main button's centre.
    kit::Point startPoint() const { return startPoint_; }
    void setStartPoint(kit::Point point) { startPoint_ = point; }
    // The overshoot of the fly-out (140 points × level).
    kit::Point farPoint() const { return farPoint_; }
    void setFarPoint(kit::Point point) { farPoint_ = point; }
    // The undershoot on the way back (110 points × level).
    kit::Point nearPoint() const { return nearPoint_; }
    void setNearPoint(kit::Point point) { nearPoint_ = point; }
    // Where the item rests while the menu is open (120 points × level).
    kit::Point endPoint() const { return endPoint_; }
    void setEndPoint(kit::Point point) { endPoint_ = point; }

private:
    double expandAngle_ = 0;
    double expandLevel_ = 0;
    kit::Point startPoint_;
    kit::Point farPoint_;
    kit::Point nearPoint_;
    kit::Point endPoint_;
};
