/*
 * Keeps one touch per finger that is down and reports presses, moves and releases to the window as
 * events. The public calls update the touches concerned, then send marks the other held fingers
 * stationary and delivers them together in one event. A release also remembers its time, place and
 * tap count, from which the next press works out whether it continues a series of taps. A negative
 * release time means there is no such series.
 */
#include "platform/ui/PointerInput.h"

#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

bool names(std::initializer_list<PointerInput::FingerAt> fingers, std::size_t finger) {
    return std::any_of(fingers.begin(), fingers.end(),
                       [finger](const PointerInput::FingerAt& at) { return at.finger == static_cast<int>(finger); });
}

}  // namespace

PointerInput::PointerInput(Window& window, const Clock& clock) : window_(window), clock_(clock) {}

PointerInput::~PointerInput() {
    cancel();
}

double PointerInput::now() const {
    return toSeconds(clock_.now().time_since_epoch());
}

bool PointerInput::isPressed() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const auto& touch) { return touch != nullptr; });
}

bool PointerInput::isPressed(int finger) const {
    return valid(finger) && touches_[static_cast<std::size_t>(finger)] != nullptr;
}

void PointerInput::press(std::initializer_list<FingerAt> fingers) {
    for (const FingerAt& at : fingers) {
        if (isPressed(at.finger)) {
            release({at});
        }
    }
    const double time = now();
    // Read after the releases above, so a single finger pressed again still counts as alone.
    const bool alone = fingers.size() == 1 && !isPressed();
    bool any = false;
    for (const FingerAt& at : fingers) {
        // Also skips a finger listed twice: its first entry has already created the touch.
        if (!valid(at.finger) || isPressed(at.finger)) {
            continue;
        }
        int tapCount = 1;
        // After a first tap released at 2.00 s, a press at 2.30 s nearby gets tapCount 2, while
        // one at 2.40 s starts again at 1.
        if (alone && lastReleaseTime_ >= 0 && time - lastReleaseTime_ <= kMultiTapInterval &&
            std::hypot(at.location.x - lastReleaseLocation_.x, at.location.y - lastReleaseLocation_.y) <=
                kMultiTapDistance) {
            tapCount = lastTapCount_ + 1;
        }
        touches_[static_cast<std::size_t>(at.finger)] = std::make_shared<Touch>(window_, at.location, time, tapCount);
        any = true;
    }
    if (any) {
        send(time, fingers, TouchPhase::Began);
    }
}

void PointerInput::move(std::initializer_list<FingerAt> fingers) {
    const double time = now();
    bool any = false;
    for (const FingerAt& at : fingers) {
        if (isPressed(at.finger)) {
            touches_[static_cast<std::size_t>(at.finger)]->update(TouchPhase::Moved, at.location, time);
            any = true;
        }
    }
    if (any) {
        send(time, fingers, TouchPhase::Moved);
    }
}

void PointerInput::release(std::initializer_list<FingerAt> fingers) {
    const double time = now();
    std::size_t down = 0;
    bool any = false;
    // Counted before anything is lifted, so two fingers released together give 2 and neither can
    // start a further tap.
    for (const auto& touch : touches_) {
        down += touch ? 1 : 0;
    }
    for (const FingerAt& at : fingers) {
        if (isPressed(at.finger)) {
            touches_[static_cast<std::size_t>(at.finger)]->update(TouchPhase::Ended, at.location, time);
            any = true;
        }
    }
    if (!any) {
        return;
    }
    send(time, fingers, TouchPhase::Ended);
    // The touches are dropped only after the event, which still has to carry them as Ended.
    // Fingers that stay down were made Stationary by send and keep their slots.
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        auto& touch = touches_[i];
        if (!touch || touch->phase() != TouchPhase::Ended) {
            continue;
        }
        // Only a finger that was down alone can start a further tap.
        if (down == 1) {
            lastTapCount_ = touch->tapCount();
            lastReleaseTime_ = time;
            lastReleaseLocation_ = touch->locationInView(nullptr);
        } else {
            lastReleaseTime_ = -1;
        }
        touch.reset();
    }
}

void PointerInput::send(double time, std::initializer_list<FingerAt> changed, TouchPhase phase) {
    TouchSet all;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        const auto& touch = touches_[i];
        if (!touch) {
            continue;
        }
        // A held touch still has the phase of its last event; without this reset, an old Began or
        // Moved would be reported again.
        if (!names(changed, i) || touch->phase() != phase) {
            touch->update(TouchPhase::Stationary, touch->locationInView(nullptr), time);
        }
        all.push_back(touch);
    }
    window_.sendEvent(Event(time, std::move(all)));
}

void PointerInput::cancel() {
    if (!isPressed()) {
        return;
    }
    const double time = now();
    TouchSet all;
    for (auto& touch : touches_) {
        if (touch) {
            touch->update(TouchPhase::Cancelled, touch->locationInView(nullptr), time);
            // The slot is emptied before the event goes out, so isPressed is already false for
            // code that reacts to the cancellation.
            all.push_back(std::move(touch));
            touch = nullptr;
        }
    }
    window_.sendEvent(Event(time, std::move(all)));
    // A cancelled touch is no tap, so the next press starts counting at 1.
    lastReleaseTime_ = -1;
}

}  // namespace kit
