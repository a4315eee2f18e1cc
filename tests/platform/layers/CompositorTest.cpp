/*
 * Checks that the compositor redraws just what changed and still leaves the right picture. The
 * fixture builds a small layer tree, attaches the compositor to the test loop and lets the first
 * frame through, so a test starts with one frame drawn. Tests then change layers, run the loop
 * until idle, and look at the frame count, the redrawn areas and the snapshot's pixels. Layers are
 * measured in points but areas and snapshots in pixels, at two pixels to a point.
 */
#include "platform/layers/Compositor.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/Layer.h"
#include "tests/platform/layers/LayerOwner.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

namespace kit {
namespace {

using Area = Compositor::PixelRect;

// A 100 x 100-point root layer (as a window's) on a compositor at scale 2, driven by the test
// runtime's loop. Its layers have an owner, as views' layers do, so changes show at once.
class CompositorFrames : public zova::test::RuntimeTest {
protected:
    // The tree is complete before the compositor is attached, so running until idle leaves a
    // single first frame holding both layers.
    CompositorFrames() {
        root->setBackgroundColor(Color::white());
        box->setBackgroundColor(Color::red());
        root->addSublayer(box);
        compositor = std::make_unique<Compositor>(root, Size{100, 100}, 2);
        compositor->attach(env_.loop());
        env_.runUntilIdle();
    }

    // The screen drawn from scratch, to compare with what the frames left.
    ImagePtr fullRender() {
        BitmapContext bitmap({100, 100}, 2);
        bitmap.context().setFillColor(Color::black());
        bitmap.context().fillRect({0, 0, 100, 100});
        root->renderInContext(bitmap.context());
        return bitmap.makeImage();
    }

    // Cairo may hold back drawing, so both surfaces are flushed before their bytes are read
    // directly. Width, rows and stride are compared first, because memcmp reads stride × rows
    // bytes from both.
    static bool samePixels(const Image& a, const Image& b) {
        cairo_surface_flush(a.surface());
        cairo_surface_flush(b.surface());
        const int rows = a.pixelHeight();
        const int stride = cairo_image_surface_get_stride(a.surface());
        return a.pixelWidth() == b.pixelWidth() && rows == b.pixelHeight() &&
               stride == cairo_image_surface_get_stride(b.surface()) &&
               std::memcmp(cairo_image_surface_get_data(a.surface()), cairo_image_surface_get_data(b.surface()),
                           static_cast<std::size_t>(stride) * rows) == 0;
    }

    // The owners stand before the layers because the initialisers below call them, and because
    // members are destroyed in reverse order, which lets the owners outlive the fixture's layers.
    test::LayerOwner owner;
    test::LayerOwner filling;  // lays its layers' sublayers over their bounds, when given a layout
    std::shared_ptr<Layer> root = owner.make({0, 0, 100, 100});
    std::shared_ptr<Layer> box = owner.make({10, 10, 20, 20});
    std::unique_ptr<Compositor> compositor;
};

TEST_F(CompositorFrames, TheFirstFrameDrawsTheScreenAndIdlePassesDrawNothing) {
    EXPECT_EQ(compositor->framesDrawn(), 1u);
    EXPECT_EQ(compositor->lastRedrawnAreas(), (std::vector<Area>{{0, 0, 200, 200}}));
    env_.runUntilIdle();
    env_.runFor(1.0);
    // An empty task gives the loop a pass with nothing changed, which must not count as a reason
    // to draw.
    env_.loop().post([] {});
    env_.runUntilIdle();
    EXPECT_EQ(compositor->framesDrawn(), 1u);
    EXPECT_FALSE(compositor->renderFrame());
}

TEST_F(CompositorFrames, AChangeRedrawsOnlyWhereTheLayerIs) {
    box->setBackgroundColor(Color::blue());  // outside any task: the tree asks for a pass
    env_.runUntilIdle();
    EXPECT_EQ(compositor->framesDrawn(), 2u);
    EXPECT_EQ(compositor->lastRedrawnAreas(), (std::vector<Area>{{20, 20, 40, 40}}));
    // Pixel (30, 30) is point (15, 15), inside the box.
    EXPECT_EQ(compositor->snapshot()->pixel(30, 30), Color::blue());
}

TEST_F(CompositorFrames, SettingAnUnchangedValueRedrawsNothing) {
    box->setBackgroundColor(Color::red());
    box->setFrame({10, 10, 20, 20});
    box->setOpacity(1);
    env_.runUntilIdle();
    EXPECT_EQ(compositor->framesDrawn(), 1u);
}

TEST_F(CompositorFrames, MovingALayerRedrawsWhereItWasAndWhereItIs) {
    env_.loop().post([this] { box->setFrame({60, 60, 20, 20}); });
    env_.runUntilIdle();
    // The two places stay separate areas of 1600 pixels each; one rectangle around both would
    // cover 140 x 140 = 19600.
    EXPECT_EQ(compositor->lastRedrawnAreas(), (std::vector<Area>{{20, 20, 40, 40}, {120, 120, 40, 40}}));
    EXPECT_EQ(compositor->snapshot()->pixel(30, 30), Color::white());
    EXPECT_EQ(compositor->snapshot()->pixel(130, 130), Color::red());
}

TEST_F(CompositorFrames, RemovingALayerRedrawsWhereItWas) {
    box->removeFromSuperlayer();
    env_.runUntilIdle();
    EXPECT_EQ(compositor->lastRedrawnAreas(), (std::vector<Area>{{20, 20, 40, 40}}));
    EXPECT_EQ(compositor->snapshot()->pixel(30, 30), Color::white());
}

TEST_F(CompositorFrames, AnimatedPresentationValuesRedrawToo) {
    // The position is the layer's centre, so the box shows at (60, 60) in points, or (120, 120) in
    // pixels, while its own frame stays as it was.
    box->setPresentationValueForKey("position", Point{70, 70});
    env_.runUntilIdle();
    EXPECT_EQ(compositor->snapshot()->pixel(130, 130), Color::red());
    EXPECT_EQ(box->frame(), Rect(10, 10, 20, 20));
    box->clearPresentationValueForKey("position");
    env_.runUntilIdle();
    EXPECT_EQ(compositor->snapshot()->pixel(30, 30), Color::red());
    EXPECT_EQ(compositor->snapshot()->pixel(130, 130), Color::white());
}

TEST_F(CompositorFrames, LayoutRunsInTheFrameBeforeDrawing) {
    filling.layout = [](Layer& layer) {
        for (const auto& sublayer : layer.sublayers()) sublayer->setFrame(layer.bounds());
    };
    // The content starts with an empty frame and gets its size from the filler's layout alone, so
    // green at pixel (150, 50) proves that layout ran before drawing.
    auto filler = filling.make({50, 0, 50, 50});
    auto content = owner.make({});
    content->setBackgroundColor(Color::green());
    filler->addSublayer(content);
    root->addSublayer(filler);
    env_.runUntilIdle();
    EXPECT_EQ(content->frame(), Rect(0, 0, 50, 50));
    EXPECT_EQ(compositor->snapshot()->pixel(150, 50), Color::green());
}

TEST_F(CompositorFrames, PartialFramesLeaveTheSameScreenAsAFullDrawing) {
    // A mix of changes across several frames: colour, movement under a clipping parent, a shadow,
    // a rotation, a removal and a hidden subtree.
    auto clip = owner.make({40, 40, 50, 50});
    clip->setMasksToBounds(true);
    clip->setCornerRadius(8);
    clip->setBackgroundColor(Color(0.2, 0.6, 0.3));
    auto inside = owner.make({30, 30, 40, 40});
    // See-through colours reveal an area that was painted over its old pixels instead of being
    // cleared first.
    inside->setBackgroundColor(Color(0.9, 0.8, 0.1, 0.7));
    clip->addSublayer(inside);
    root->addSublayer(clip);
    env_.runUntilIdle();

    // Changes made in one task belong together, and running until idle after each task gives every
    // stage its own frame. The shadow and the later rotation paint outside the box's frame, so the
    // redrawn area must reach further than that.
    env_.loop().post([&] {
        inside->setPosition({10, 10});
        box->setShadowOpacity(0.8);
        box->setShadowRadius(3);
        box->setShadowOffset({4, 4});
    });
    env_.runUntilIdle();
    env_.loop().post([&] {
        box->setAffineTransform(AffineTransform::rotation(0.3));
        clip->setOpacity(0.6);
    });
    env_.runUntilIdle();
    env_.loop().post([&] {
        inside->removeFromSuperlayer();
        box->setBackgroundColor(Color(0.1, 0.1, 0.9));
    });
    env_.runUntilIdle();
    // More than three frames shows that the stages were drawn separately; a single full frame
    // would make the comparison below prove little.
    EXPECT_GT(compositor->framesDrawn(), 3u);
    EXPECT_TRUE(samePixels(*compositor->snapshot(), *fullRender()));
}

TEST_F(CompositorFrames, TheFrameHandlerHearsOfEachRedraw) {
    std::vector<std::vector<Area>> frames;
    // Set after the first frame, so the list starts with the hiding of the box.
    compositor->setFrameHandler([&](const std::vector<Area>& areas) { frames.push_back(areas); });
    box->setHidden(true);
    env_.runUntilIdle();
    // The whole screen is redrawn although no layer changed. Running until idle beforehand keeps
    // the two redraws in separate frames.
    compositor->setNeedsFullRedraw();
    env_.runUntilIdle();
    EXPECT_EQ(frames, (std::vector<std::vector<Area>>{{{20, 20, 40, 40}}, {{0, 0, 200, 200}}}));
}

}  // namespace
}  // namespace kit
