#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/GestureRecognizer.h"

namespace kit {

// A discrete swipe: the finger travels at least 50 points in one of the allowed directions
// (right by default) within 0.5 seconds of coming down, staying within about 27 degrees of it.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };

    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

    using GestureRecognizer::GestureRecognizer;

    // A combination of Direction bits.
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    bool isSwipe(Point location) const;
    void check(Point location, double timestamp, bool lifted);

    unsigned direction_ = Right;
    Point start_;
    double startTime_ = 0;
};

}  // namespace kit
