#pragma once

#include "platform/ui/PointerInput.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <memory>

namespace kit::test {

// A window on the manual clock with a finger on it: the base of the control tests.
class ControlTest : public zova::test::RuntimeTest {
protected:
    ControlTest() : window(std::make_shared<Window>()), finger(*window, env_.clock()) {
        window->makeKeyAndVisible();
    }

    // One frame's worth of time.
    static constexpr double kFrame = 1.0 / 60;

    void tap(Point p) {
        finger.press(p);
        finger.release(p);
        env_.runUntilIdle();
    }

    // Moves the finger from `from` to `to` in `steps` equal moves, one per frame, and lifts it
    // there. The finger's last speed is (to − from) / (steps × kFrame).
    void drag(Point from, Point to, int steps = 10, bool lift = true) {
        finger.press(from);
        for (int i = 1; i <= steps; ++i) {
            env_.runFor(kFrame);
            const double f = static_cast<double>(i) / steps;
            finger.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        if (lift) {
            finger.release(to);
        }
    }

    void settle(double seconds = 3) { env_.runFor(seconds); }

    std::shared_ptr<Window> window;
    PointerInput finger;
};

}  // namespace kit::test
