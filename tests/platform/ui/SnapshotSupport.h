#pragma once

#include "platform/layers/Compositor.h"
#include "platform/ui/Window.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <memory>

namespace kit::test {

// A window of a given size drawn by a compositor at scale 2, with the project's fonts: the base of
// the control snapshots. The window is white; the test adds its views and calls picture() once
// the animations it started have run.
class ControlSnapshot : public zova::test::RuntimeTest {
protected:
    explicit ControlSnapshot(Size size = {375, 667}) : size_(size), window(std::make_shared<Window>(Rect{{}, size})) {
        zova::test::pinFonts();
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }

    ImagePtr picture() {
        env_.runFor(2);
        Compositor compositor(window->layerPtr(), size_, 2);
        compositor.renderFrame();
        return compositor.snapshot();
    }

    Size size_;
    std::shared_ptr<Window> window;
};

}  // namespace kit::test
