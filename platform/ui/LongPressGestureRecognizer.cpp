/*
 * Recognises a press by timer: the first touch starts it, its firing begins the gesture, and the
 * touch handlers fail the gesture before that or report its progress after.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/core/Runtime.h"

#include <cmath>

namespace kit {

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    // A second finger fails the gesture, even after it has begun.
    if (numberOfTouches() > 1) {
        setState(GestureState::Failed);
        return;
    }
    start_ = touches.front()->locationInView(nullptr);
    const std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    pressTimer_ = ScopedTimer(Runtime::current().mainLoop().postAfter(seconds(minimumPressDuration_), [weak] {
        // The recognizer may be gone, failed or without touches when the timer fires, so all three
        // are checked.
        if (const auto self = weak.lock(); self && self->state() == GestureState::Possible && self->numberOfTouches() > 0) {
            static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
        }
    }));
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    if (state() == GestureState::Possible) {
        const Point p = touches.front()->locationInView(nullptr);
        // The distance is measured straight from the start: a move of 6 and 8 points makes exactly
        // 10, which the default limit still allows.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) {
            setState(GestureState::Failed);
        }
        return;
    }
    setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Cancelled);
}

void LongPressGestureRecognizer::reset() {
    pressTimer_.cancel();
}

}  // namespace kit
