#include "platform/layers/LayerRasters.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/platform/layers/LayerOwner.h"
#include "tests/platform/layers/Slide.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kit {
namespace {

// A 100 x 100-point screen at scale 2 with a panel (green, 50 x 50 points at (10, 10), casting a
// shadow, as a side menu's content does) holding a dot its owner draws (10 x 10 at (10, 10), in
// `dotColor`) and a red bar (30 x 10 at (10, 30)). The panel slides by a position animation; the
// compositor should draw its subtree and shadow once into a raster and composite that while
// nothing in it changes, and draw again what changes.
class MovingSubtree : public zova::test::RuntimeTest {
protected:
    MovingSubtree() {
        painter.draw = [this](Layer& layer, GraphicsContext& context, const Rect&) {
            ++draws[&layer];
            context.setFillColor(dotColor);
            context.fillRect(layer.bounds());
        };
        root->setBackgroundColor(Color::white());
        panel->setBackgroundColor(Color::green());
        panel->setShadowOpacity(0.5);
        panel->setShadowRadius(2);
        panel->setShadowOffset({0, 2});
        bar->setBackgroundColor(Color::red());
        panel->addSublayer(dot);
        panel->addSublayer(bar);
        root->addSublayer(panel);
        compositor = std::make_unique<Compositor>(root, Size{100, 100}, 2);
        compositor->attach(env_.loop());
        env_.runUntilIdle();
    }

    // The panel's centre from (35, 35) to (45, 35) over a second, at an even pace: at 0.5 s its
    // top left stands at (15, 10), on whole pixels.
    void slide(Point from = {35, 35}, Point to = {45, 35}) {
        test::slide(*panel, from, to);
    }

    // The panel's opacity from 1 to `to` over a second.
    void fade(double to) {
        BasicAnimation animation("opacity");
        animation.setFromValue(AnimatableValue(1.0));
        animation.setToValue(AnimatableValue(to));
        animation.setDuration(1);
        panel->addAnimation(animation, "fade");
    }

    // The screen drawn from scratch, with the values shown now.
    ImagePtr fullRender() {
        BitmapContext bitmap({100, 100}, 2);
        bitmap.context().setFillColor(Color::black());
        bitmap.context().fillRect({0, 0, 100, 100});
        root->renderInContext(bitmap.context());
        return bitmap.makeImage();
    }

    // Shadows blurred in a raster and on the screen differ by rounding only.
    static constexpr int kRounding = 2;

    // The largest difference of a channel between the two pictures, 0 to 255 (256: other sizes).
    static int largestDifference(const Image& a, const Image& b) { return test::pixelDifference(a, b).largest; }

    Color screenAt(int x, int y) const { return compositor->snapshot()->pixel(x, y); }

    test::LayerOwner plain;    // layers that only have a background
    test::LayerOwner painter;  // the dot, drawn by its owner
    std::map<const Layer*, int> draws;
    Color dotColor = Color::blue();
    std::shared_ptr<Layer> root = plain.make({0, 0, 100, 100});
    std::shared_ptr<Layer> panel = plain.make({10, 10, 50, 50});
    std::shared_ptr<Layer> dot = painter.make({10, 10, 10, 10});
    std::shared_ptr<Layer> bar = plain.make({10, 30, 30, 10});
    std::unique_ptr<Compositor> compositor;
};

TEST_F(MovingSubtree, IsDrawnOnceAndCompositedInEveryFrame) {
    const int before = draws[dot.get()];
    slide();
    env_.runFor(0.1);
    EXPECT_EQ(compositor->rasters().size(), 1u);
    EXPECT_EQ(draws[dot.get()], before + 1);  // into the raster
    const auto frames = compositor->framesDrawn();
    env_.runFor(0.4);
    EXPECT_GT(compositor->framesDrawn(), frames + 10);
    EXPECT_EQ(draws[dot.get()], before + 1);
    // At 0.5 s the panel stands on whole pixels: the raster is copied pixel for pixel (its shadow
    // blurred there rather than on the screen).
    EXPECT_EQ(screenAt(2 * 30, 2 * 25), Color::blue());
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, APlainSubtreeThatSlidesIsDrawnAsEver) {
    panel->setShadowOpacity(0);  // a pushed screen, say: drawing it costs less than a raster
    env_.runUntilIdle();
    const int before = draws[dot.get()];
    slide();
    env_.runFor(0.5);
    EXPECT_EQ(compositor->rasters().size(), 0u);
    EXPECT_GT(draws[dot.get()], before + 10);
    EXPECT_EQ(largestDifference(*compositor->snapshot(), *fullRender()), 0);
}

TEST_F(MovingSubtree, AFadingSubtreeIsGroupedInPooledMemoryAsCairoWould) {
    panel->setShadowOpacity(0);
    bar->setBackgroundColor(Color(0.9, 0.2, 0.1, 0.6));  // half see-through over the panel
    env_.runUntilIdle();
    fade(0.2);
    env_.runFor(0.5);
    EXPECT_EQ(compositor->rasters().size(), 0u);  // no raster: its group comes from the pool
    EXPECT_GT(compositor->rasters().spareBytes(), 0u);
    EXPECT_EQ(largestDifference(*compositor->snapshot(), *fullRender()), 0);
}

TEST_F(MovingSubtree, ASublayerThatRepaintsIsDrawnAgainWhereItStands) {
    slide();
    env_.runFor(0.2);
    const int drawn = draws[dot.get()];
    dotColor = Color::yellow();
    dot->setNeedsDisplay();
    bar->setBackgroundColor(Color::black());
    env_.runFor(0.3);
    // A raster that kept the old drawing would show blue and red here.
    EXPECT_EQ(screenAt(2 * 30, 2 * 25), Color::yellow());
    EXPECT_EQ(screenAt(2 * 30, 2 * 45), Color::black());
    EXPECT_EQ(draws[dot.get()], drawn + 1);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, ARepaintDrawsOnlyItsOwnAreaAgain) {
    auto other = painter.make({30, 10, 10, 10});
    panel->addSublayer(other);
    env_.runUntilIdle();
    slide();
    env_.runFor(0.2);
    const int otherDrawn = draws[other.get()];
    dotColor = Color::yellow();
    dot->setNeedsDisplay();
    env_.runFor(0.3);
    EXPECT_EQ(screenAt(2 * 30, 2 * 25), Color::yellow());
    EXPECT_EQ(screenAt(2 * 50, 2 * 25), Color::blue());  // the other one as it was drawn
    EXPECT_EQ(draws[other.get()], otherDrawn);
}

TEST_F(MovingSubtree, ASublayerThatDrawsNothingComesAndGoesWithoutARedraw) {
    // A plain layer (no owner: it says it draws nothing) over the panel, as a button without a
    // picture would be.
    auto cover = std::make_shared<Layer>();
    cover->setFrame({0, 0, 50, 50});
    cover->setHidden(true);
    panel->addSublayer(cover);
    env_.runUntilIdle();
    slide();
    env_.runFor(0.2);
    const int drawn = draws[dot.get()];
    env_.loop().post([&] { cover->setHidden(false); });
    env_.runFor(0.1);
    env_.loop().post([&] { cover->setNeedsDisplay(); });
    env_.runFor(0.1);
    EXPECT_EQ(draws[dot.get()], drawn);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, ASublayerMovedAddedOrRemovedInsideShowsWhereItIsNow) {
    slide();
    env_.runFor(0.1);
    env_.loop().post([this] { bar->setPosition({25, 10}); });
    env_.runFor(0.1);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
    env_.loop().post([this] { dot->removeFromSuperlayer(); });
    env_.runFor(0.1);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
    env_.loop().post([this] { panel->addSublayer(dot); });
    env_.runFor(0.2);
    EXPECT_EQ(screenAt(2 * 30, 2 * 25), Color::blue());
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, AHiddenSublayerGoesAndComesBack) {
    slide();
    env_.runFor(0.1);
    env_.loop().post([this] { dot->setHidden(true); });
    env_.runFor(0.4);
    EXPECT_EQ(screenAt(2 * 30, 2 * 25), Color::green());
    env_.loop().post([this] { dot->setHidden(false); });
    env_.runFor(1.0 / 60);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, AtRestItIsDrawnAsEverAndTheNextMoveStartsFromTheRaster) {
    slide();
    env_.runFor(1.5);
    EXPECT_EQ(panel->animationKeys().size(), 0u);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
    EXPECT_EQ(compositor->rasters().size(), 1u);  // waiting for the way back
    const int drawn = draws[dot.get()];
    slide({35, 35}, {25, 35});
    env_.runFor(0.5);
    EXPECT_EQ(draws[dot.get()], drawn);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, ARepaintAtRestReachesTheRasterTooBeforeTheNextMove) {
    slide();
    env_.runFor(1.5);
    dotColor = Color::yellow();
    dot->setNeedsDisplay();
    env_.runFor(0.1);
    EXPECT_EQ(screenAt(2 * 20, 2 * 25), Color::yellow());
    slide({35, 35}, {25, 35});
    env_.runFor(0.5);
    EXPECT_EQ(screenAt(2 * 20, 2 * 25), Color::yellow());
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, ItsShadowMovesWithIt) {
    panel->setShadowOpacity(0.5);
    panel->setShadowRadius(4);
    panel->setShadowOffset({0, 3});
    env_.runUntilIdle();
    slide();
    env_.runFor(0.5);
    EXPECT_EQ(compositor->rasters().size(), 1u);
    // Blurred in the raster rather than on the screen: the same but for rounding.
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), 2);
    EXPECT_LT(screenAt(2 * 35, 2 * 62).r, 0.9);  // under the panel's bottom edge
}

TEST_F(MovingSubtree, AtRestItsShadowIsTheBoxItsRasterFound) {
    // The panel's paint is its owner's drawing, which does not tell whether it covers the panel:
    // the raster's pixels do, and at rest the shadow is that box's, as for a background.
    auto painted = painter.make({10, 10, 50, 50});
    painted->setShadowOpacity(0.5);
    painted->setShadowRadius(4);
    painted->setShadowOffset({0, 3});
    root->addSublayer(painted);
    env_.runUntilIdle();
    test::slide(*painted, {35, 35}, {45, 45});
    env_.runFor(0.5);
    const int drawn = draws[painted.get()];
    env_.runFor(1.0);
    EXPECT_EQ(compositor->rasters().size(), 1u);
    // Drawn straight once, with the box's shadow, rather than drawn again to read its alpha.
    EXPECT_EQ(draws[painted.get()], drawn + 1);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), 4);

    // A repaint that leaves part of it clear: the box no longer holds, the alpha casts the shadow.
    painter.draw = [](Layer& layer, GraphicsContext& context, const Rect&) {
        context.setFillColor(Color::blue());
        context.fillRect({0, 0, layer.bounds().size.width, layer.bounds().size.height / 2});
    };
    painted->setNeedsDisplay();
    env_.runFor(0.1);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, ItFadesAsAWhole) {
    bar->setFrame({0, 0, 50, 50});  // over the dot: a faded panel must not show the dot through it
    env_.runUntilIdle();
    fade(0.0);
    env_.runFor(0.5);
    EXPECT_EQ(compositor->rasters().size(), 1u);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), 1);
}

TEST_F(MovingSubtree, ASubtreeThatChangesInEveryFrameIsDrawnAsEver) {
    slide();
    env_.runFor(0.1);
    for (int frame = 0; frame < 10; ++frame) {
        env_.loop().post([this, frame] { bar->setPosition({25, 10.0 + frame}); });
        env_.runFor(1.0 / 60);
    }
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
    // Drawn straight once the raster kept going out of date, not drawn twice per frame.
    const int drawn = draws[dot.get()];
    env_.loop().post([this] { bar->setPosition({25, 30}); });
    env_.runFor(1.0 / 60);
    EXPECT_EQ(draws[dot.get()], drawn + 1);
}

TEST_F(MovingSubtree, NoRasterIsMadeWhileSomethingInsideMovesToo) {
    // A screen pushed inside a side menu's content as it slides back: a bitmap made in the first
    // frame would be out of date in the next one.
    slide();
    test::slide(*bar, {45, 35}, {25, 35}, 0.3, "push");
    env_.runFor(0.2);
    EXPECT_EQ(compositor->rasters().size(), 0u);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
    // Once nothing inside moves, the rest of the slide is composited from a raster.
    env_.runFor(0.2);
    const int drawn = draws[dot.get()];
    env_.runFor(0.2);
    EXPECT_EQ(compositor->rasters().size(), 1u);
    EXPECT_EQ(draws[dot.get()], drawn);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, BeyondTheMemoryBudgetMovingLayersAreDrawnAsEver) {
    // Three screens in all: a dozen screen-sized panels moving at once cannot all have one.
    std::vector<std::shared_ptr<Layer>> panels;
    for (int i = 0; i < 12; ++i) {
        auto screen = plain.make({0, 0, 100, 100});
        screen->setBackgroundColor(Color(0.1 * (i % 10), 0.5, 0.5));
        screen->setShadowOpacity(0.5);
        screen->addSublayer(painter.make({10, 10, 10, 10}));
        root->addSublayer(screen);
        panels.push_back(screen);
    }
    env_.runUntilIdle();
    for (const auto& screen : panels) {
        test::slide(*screen, {50, 50}, {60, 50});
    }
    env_.runFor(0.5);
    const std::size_t screenBytes = 200 * 200 * 4;
    EXPECT_LE(compositor->rasters().heldBytes(), 3 * screenBytes);
    EXPECT_LE(largestDifference(*compositor->snapshot(), *fullRender()), kRounding);
}

TEST_F(MovingSubtree, ItsRasterGoesWithTheLayer) {
    slide();
    env_.runFor(0.2);
    EXPECT_EQ(compositor->rasters().size(), 1u);
    panel->removeFromSuperlayer();
    env_.runFor(0.1);
    EXPECT_EQ(compositor->rasters().size(), 0u);
    EXPECT_EQ(screenAt(2 * 30, 2 * 25), Color::white());
}

// A borrowed buffer is mapped in whole pages, not rounded to a huge page (a screenful, 750 x 1334,
// would take a third one, cleared and held for a few rows), and comes in steps of the pool's
// smallest size (an eighth of a screen in the compositor's, a screen here), so that a group or
// shadow mask that grows a little from frame to frame finds last frame's buffer again instead of
// fresh memory.
TEST(LayerRastersMemory, BorrowedBuffersComeInPagesAndGrowInSteps) {
    constexpr std::size_t kScreen = 750 * 1334;
    LayerRasters rasters(kScreen * sizeof(std::uint32_t) * 24);  // steps of a screen
    std::size_t capacity = 0;
    RasterPixels pixels = rasters.borrow(kScreen, capacity);
    ASSERT_TRUE(pixels);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_GE(capacity, kScreen);
    EXPECT_LT(capacity * sizeof(std::uint32_t), kScreen * sizeof(std::uint32_t) + page);
    pixels[capacity - 1] = 1;  // all of it is the buffer's
    rasters.giveBack(std::move(pixels), capacity);

    RasterPixels growing = rasters.borrow(kScreen + 1, capacity);
    ASSERT_TRUE(growing);
    const std::uint32_t* const first = growing.get();
    rasters.giveBack(std::move(growing), capacity);
    growing = rasters.borrow(kScreen + kScreen / 2, capacity);
    EXPECT_EQ(growing.get(), first);
}

}  // namespace
}  // namespace kit
