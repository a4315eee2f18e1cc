#pragma once

#include "platform/core/Clock.h"
#include "platform/graphics/Point.h"
#include "platform/ui/Touch.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace kit {

class Window;

// Turns pointers (a mouse, or a test's scripted fingers) into touches on a window: press, move
// and release become a touch's began, moved and ended phases, stamped with the clock. Up to two
// fingers touch at once (a pinch); each event carries every finger that is down, those that did
// not change as stationary. Presses of one finger alone within 0.35 s and 10 points of the last
// release count as further taps (tapCount). Locations are in the window's coordinates. Main
// thread only.
class PointerInput {
public:
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 10;
    static constexpr int kFingers = 2;

    // One finger (0 or 1) at a location.
    struct FingerAt {
        int finger = 0;
        Point location;
    };

    // The window and clock must outlive this object.
    PointerInput(Window& window, const Clock& clock);
    // Touches still held are cancelled.
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // Finger 0 alone, as a mouse drives it.
    void press(Point location) { press({{0, location}}); }
    // Ignored while no press is held.
    void move(Point location) { move({{0, location}}); }
    void release(Point location) { release({{0, location}}); }

    // Several fingers in one event. A finger pressed again is first released where it is; moving
    // or releasing a finger that is up is ignored; a finger number out of range is ignored.
    void press(std::initializer_list<FingerAt> fingers);
    void move(std::initializer_list<FingerAt> fingers);
    void release(std::initializer_list<FingerAt> fingers);

    // Cancels every held touch (the window lost the pointer).
    void cancel();
    // Whether any finger is down.
    bool isPressed() const;
    bool isPressed(int finger) const;

private:
    double now() const;
    static bool valid(int finger) { return finger >= 0 && finger < kFingers; }
    // Sends one event with every finger that is down; those not in `changed` are stationary.
    void send(double time, std::initializer_list<FingerAt> changed, TouchPhase phase);

    Window& window_;
    const Clock& clock_;
    std::array<std::shared_ptr<Touch>, kFingers> touches_;
    double lastReleaseTime_ = -1;
    Point lastReleaseLocation_;
    int lastTapCount_ = 0;
};

}  // namespace kit
