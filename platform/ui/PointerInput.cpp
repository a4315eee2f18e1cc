#include "platform/ui/PointerInput.h"

#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace kit {

PointerInput::PointerInput(Window& window, const Clock& clock) : window_(window), clock_(clock) {}

PointerInput::~PointerInput() {
    cancel();
}

double PointerInput::now() const {
    return toSeconds(clock_.now().time_since_epoch());
}

void PointerInput::press(Point location) {
    if (touch_) {
        release(location);
    }
    const double time = now();
    const bool again = lastReleaseTime_ >= 0 && time - lastReleaseTime_ <= kMultiTapInterval &&
                       std::hypot(location.x - lastReleaseLocation_.x, location.y - lastReleaseLocation_.y) <=
                           kMultiTapDistance;
    const int tapCount = again ? lastTapCount_ + 1 : 1;
    touch_ = std::make_shared<Touch>(window_, location, time, tapCount);
    const Event event(time, {touch_});
    window_.sendEvent(event);
}

void PointerInput::move(Point location) {
    if (touch_) {
        send(TouchPhase::Moved, location);
    }
}

void PointerInput::release(Point location) {
    if (!touch_) {
        return;
    }
    lastTapCount_ = touch_->tapCount();
    send(TouchPhase::Ended, location);
    lastReleaseTime_ = now();
    lastReleaseLocation_ = location;
    touch_.reset();
}

void PointerInput::cancel() {
    if (!touch_) {
        return;
    }
    const std::shared_ptr<Touch> touch = std::move(touch_);
    const double time = now();
    touch->update(TouchPhase::Cancelled, touch->locationInView(nullptr), time);
    const Event event(time, {touch});
    window_.sendEvent(event);
    lastReleaseTime_ = -1;
}

void PointerInput::send(TouchPhase phase, Point location) {
    const std::shared_ptr<Touch> touch = touch_;
    const double time = now();
    touch->update(phase, location, time);
    const Event event(time, {touch});
    window_.sendEvent(event);
}

}  // namespace kit
