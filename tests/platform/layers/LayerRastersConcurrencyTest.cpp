#include "platform/layers/LayerRasters.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/platform/layers/LayerOwner.h"
#include "tests/platform/layers/Slide.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace kit {
namespace {

// A raster's first large bitmap (a screen's) is faulted in on a worker, since clearing that
// much fresh memory can take a frame's time: meanwhile the layer is drawn as ever, and the
// first frame after the memory is ready draws the raster, which the frames after composite.
TEST(LayerRastersConcurrency, ALargeBitmapIsMadeReadyOnAWorkerWhileTheLayerIsDrawnAsEver) {
    zova::test::TestRuntime env;
    test::LayerOwner plain;
    test::LayerOwner painter;
    int dotDraws = 0;
    painter.draw = [&](Layer& layer, GraphicsContext& context, const Rect&) {
        ++dotDraws;
        context.setFillColor(Color::blue());
        context.fillRect(layer.bounds());
    };
    const auto root = plain.make({0, 0, 750, 750});
    root->setBackgroundColor(Color::white());
    const auto screen = plain.make({0, 0, 750, 750});  // over 2 MB of pixels: mapped, not from the heap
    screen->setBackgroundColor(Color::green());
    screen->setShadowOpacity(0.5);
    screen->setShadowRadius(4);
    screen->addSublayer(painter.make({10, 10, 10, 10}));
    root->addSublayer(screen);
    Compositor compositor(root, Size{750, 750}, 1);
    compositor.attach(env.loop());
    env.runUntilIdle();

    test::slide(*screen, {375, 375}, {675, 375});
    const int before = dotDraws;
    const auto frames = compositor.framesDrawn();
    env.runFor(1.0 / 60);
    ASSERT_EQ(compositor.framesDrawn(), frames + 1);
    EXPECT_EQ(dotDraws, before + 1);  // straight into the frame
    EXPECT_GE(compositor.rasters().heldBytes(), std::size_t{750} * 750 * 4);  // on its way

    Runtime::current().globalQueue().waitIdle();
    env.runFor(0.1);
    EXPECT_GT(compositor.framesDrawn(), frames + 4);
    EXPECT_EQ(dotDraws, before + 2);  // once more, into the raster
    BitmapContext expected({750, 750}, 1);
    expected.context().setFillColor(Color::black());
    expected.context().fillRect({0, 0, 750, 750});
    root->renderInContext(expected.context());
    EXPECT_LE(test::pixelDifference(*compositor.snapshot(), *expected.makeImage()).largest, 2);
}

}  // namespace
}  // namespace kit
