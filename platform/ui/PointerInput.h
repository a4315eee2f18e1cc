#pragma once

#include "platform/core/Clock.h"
#include "platform/graphics/Point.h"
#include "platform/ui/Touch.h"

#include <memory>

namespace kit {

class Window;

// Turns a pointer (a mouse, or a test's scripted finger) into touches on a window: press, move
// and release become one touch's began, moved and ended phases, stamped with the clock. Presses
// within 0.35 s and 10 points of the last release count as further taps (tapCount). Locations
// are in the window's coordinates. Main thread only.
class PointerInput {
public:
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 10;

    // The window and clock must outlive this object.
    PointerInput(Window& window, const Clock& clock);
    // A touch still held is cancelled.
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    void press(Point location);
    // Ignored while no press is held.
    void move(Point location);
    void release(Point location);
    // Cancels the held touch (the window lost the pointer).
    void cancel();
    bool isPressed() const { return touch_ != nullptr; }

private:
    double now() const;
    void send(TouchPhase phase, Point location);

    Window& window_;
    const Clock& clock_;
    std::shared_ptr<Touch> touch_;
    double lastReleaseTime_ = -1;
    Point lastReleaseLocation_;
    int lastTapCount_ = 0;
};

}  // namespace kit
