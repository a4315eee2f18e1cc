/*
 * Counts touches that end, reaching Ended at the required number and Failed on a second finger,
 * too much movement, a cancelled touch or too long a pause. Each tap short of the number starts a
 * timer that the next touch cancels; reset clears both count and timer.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/core/Runtime.h"

#include <cmath>

namespace kit {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    nextTapTimer_.cancel();
    if (numberOfTouches() > 1) {
        setState(GestureState::Failed);
        return;
    }
    start_ = touches.front()->locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    const Point p = touches.front()->locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) {
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (++taps_ >= tapsRequired_) {
        setState(GestureState::Ended);
        return;
    }
    // The timer can outlive the recognizer, hence the weak pointer, and the state check keeps it
    // from failing one already decided.
    const std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    nextTapTimer_ = ScopedTimer(Runtime::current().mainLoop().postAfter(seconds(kMaximumTapInterval), [weak] {
        if (const auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) {
            if (self->state() == GestureState::Possible) {
                self->setState(GestureState::Failed);
            }
        }
    }));
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(GestureState::Failed);
}

void TapGestureRecognizer::reset() {
    taps_ = 0;
    nextTapTimer_.cancel();
}

}  // namespace kit
