// An image shrunk onto whole pixels is drawn, once its resampled copy has been made on the global
// queue, from that copy: the pixels must be those of the scaled draw made before the copy existed,
// and copies of other sizes or sources must not be handed out for it.
#include "platform/core/Runtime.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kit {
namespace {

// 60 x 40 pixels of varied colours (every pixel unlike its neighbours, so that a resampling that
// reads other positions shows), opaque or with an alpha that varies too.
ImagePtr mottled(bool opaque) {
    BitmapContext b(Size{60, 40}, 1);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const double alpha = opaque ? 1 : 0.3 + 0.7 * ((x * 7 + y * 3) % 10) / 9.0;
            b.context().setFillColor(Color{(x * 37 % 60) / 59.0, (y * 11 % 40) / 39.0, ((x + y) % 5) / 4.0, alpha});
            b.context().fillRect({static_cast<double>(x), static_cast<double>(y), 1, 1});
        }
    }
    return b.makeImage();
}

struct Draw {
    const char* name;
    bool opaque;
    double alpha;
    double scale;  // of the context
    Rect rect;     // lands on whole pixels, smaller than the image
};

class ResampledImageTest : public ::testing::TestWithParam<Draw> {
protected:
    // The image drawn over a grey ground, under a clip that cuts into it.
    static ImagePtr drawn(const Image& image, const Draw& draw) {
        BitmapContext bitmap(Size{40, 30}, draw.scale);
        GraphicsContext& context = bitmap.context();
        context.setFillColor(Color{0.5, 0.5, 0.5, 1});
        context.fillRect({0, 0, 40, 30});
        context.clipToRect({2, 0, 40, 27});
        context.setAlpha(draw.alpha);
        context.drawImage(image, draw.rect);
        return bitmap.makeImage();
    }

    zova::test::TestRuntime env_;
};

TEST_P(ResampledImageTest, TheCopyDrawsThePixelsOfTheScaledDraw) {
    const Draw& draw = GetParam();
    const ImagePtr image = mottled(draw.opaque);
    const ImagePtr scaled = drawn(*image, draw);  // no copy yet: drawn scaled, the copy started
    Runtime::current().globalQueue().waitIdle();
    // What drawImage reads (a reduced copy when shrunk below a half) and the copy's size.
    const int width = static_cast<int>(draw.rect.width() * draw.scale);
    const int height = static_cast<int>(draw.rect.height() * draw.scale);
    int readWidth = 0;
    int readHeight = 0;
    cairo_surface_t* read = image->surfaceForScale(
        std::min(width / static_cast<double>(image->pixelWidth()), height / static_cast<double>(image->pixelHeight())),
        readWidth, readHeight);
    ASSERT_TRUE(image->resampled(read, static_cast<double>(width) / readWidth, static_cast<double>(height) / readHeight,
                                 width, height))
        << "the copy was not made";
    const ImagePtr copied = drawn(*image, draw);
    ASSERT_EQ(scaled->pixelWidth(), copied->pixelWidth());
    // Blending with an alpha may round a level apart; a copy read at other positions (every pixel
    // unlike its neighbours) would be far off.
    const auto difference = test::pixelDifference(*scaled, *copied);
    EXPECT_LE(difference.largest, draw.alpha < 1 ? 1 : 0) << difference.bytes << " bytes differ";
}

INSTANTIATE_TEST_SUITE_P(Table, ResampledImageTest,
                         ::testing::Values(Draw{"OpaqueHalved", true, 1, 1, {3, 2, 30, 20}},
                                           Draw{"TranslucentFromAReducedCopy", false, 1, 1, {1, 4, 24, 14}},
                                           Draw{"OpaqueWithAlpha", true, 0.6, 1, {0, 1, 50, 25}},
                                           Draw{"TranslucentWithAlphaAtScale2", false, 0.45, 2, {1.5, 2, 25, 13.5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResampledImage, KeepsTheLatestSizesOfEachSourceApart) {
    const zova::test::TestRuntime env;
    const ImagePtr image = mottled(true);
    cairo_surface_t* full = image->drawingSurface();
    const auto make = [&](cairo_surface_t* source, int width, int height) {
        const SurfacePtr first = image->resampled(source, width / 60.0, height / 40.0, width, height);
        Runtime::current().globalQueue().waitIdle();
        return first == nullptr && image->resampled(source, width / 60.0, height / 40.0, width, height) != nullptr;
    };
    const auto kept = [&](cairo_surface_t* source, int width, int height) {
        return image->resampled(source, width / 60.0, height / 40.0, width, height) != nullptr;
    };
    ASSERT_TRUE(make(full, 30, 20));
    // The opaque alias and the bitmap hold the same pixels: either finds the one copy.
    EXPECT_TRUE(kept(image->surface(), 30, 20));
    ASSERT_TRUE(make(full, 45, 30));
    // Another source (a reduced copy of the bitmap) of the same size is another copy.
    int reducedWidth = 0;
    int reducedHeight = 0;
    cairo_surface_t* reduced = image->surfaceForScale(0.4, reducedWidth, reducedHeight);
    ASSERT_NE(reduced, full);
    ASSERT_NE(reduced, image->surface());
    ASSERT_TRUE(make(reduced, 30, 20));
    EXPECT_TRUE(kept(reduced, 30, 20));
    EXPECT_TRUE(kept(full, 45, 30));
    EXPECT_FALSE(kept(full, 30, 20)) << "the least recently used of three is dropped";
    Runtime::current().globalQueue().waitIdle();
}

}  // namespace
}  // namespace kit
