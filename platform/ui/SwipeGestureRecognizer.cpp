/*
 * Measures a touch against where and when it came down: touchesBegan() stores both, and every move
 * and the lift go through check(), which ends the gesture, fails it or leaves it open.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include "platform/ui/Event.h"

#include <cmath>

namespace kit {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // A second finger rules the swipe out.
    if (numberOfTouches() > 1) {
        setState(GestureState::Failed);
        return;
    }
    start_ = touches.front()->locationInView(nullptr);
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    check(touches.front()->locationInView(nullptr), event.timestamp(), false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    check(touches.front()->locationInView(nullptr), event.timestamp(), true);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(GestureState::Failed);
}

// Distance is signed, so travel the wrong way is negative and fails the minimum. For Right, (60,
// 25) passes because 25 is within 60 / 2, while (60, 35) does not. y grows downwards.
bool SwipeGestureRecognizer::isSwipe(Point location) const {
    const double dx = location.x - start_.x;
    const double dy = location.y - start_.y;
    const auto along = [](double distance, double across) {
        return distance >= kMinimumDistance && std::abs(across) <= distance / 2;
    };
    return ((direction_ & Right) && along(dx, dy)) || ((direction_ & Left) && along(-dx, dy)) ||
           ((direction_ & Down) && along(dy, dx)) || ((direction_ & Up) && along(-dy, dx));
}

// Time is checked first, so a long enough travel that comes too late still fails. An unfinished
// swipe stays open until the finger lifts.
void SwipeGestureRecognizer::check(Point location, double timestamp, bool lifted) {
    if (timestamp - startTime_ > kMaximumDuration) {
        setState(GestureState::Failed);
    } else if (isSwipe(location)) {
        setState(GestureState::Ended);
    } else if (lifted) {
        setState(GestureState::Failed);
    }
}

}  // namespace kit
