/*
 * Draws small pictures through a graphics context and reads single pixels back to check fills,
 * strokes, dashes, gradients, clips, blending, transforms and images. Drawing goes into a bitmap
 * context, makeImage() copies out what has been drawn so far, and colorNear compares a pixel with
 * the colour worked out by hand. Coordinates are chosen so that edges fall on pixel boundaries,
 * which keeps antialiasing out of the expected colours. Settings on a context last until they are
 * changed or restored, so the order of calls inside a test matters. The last tests cover the
 * bitmap itself: its size in pixels, sizes it refuses, and handing its pixels over.
 */
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kit {
namespace {

using test::colorNear;

// A small bitmap at scale 1 (one pixel per point) unless told otherwise.
class GraphicsContextTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts on an empty 20 by 10
    // pixel bitmap with default settings.
    BitmapContext bitmap_{Size{20, 10}, 1};
    GraphicsContext& ctx() { return bitmap_.context(); }
    // Takes a new copy of the bitmap on each call, so it shows everything drawn up to that moment.
    // It answers clear when there is no image, where dereferencing the null pointer would crash
    // the test.
    Color pixel(int x, int y) {
        const ImagePtr image = bitmap_.makeImage();
        return image ? image->pixel(x, y) : Color::clear();
    }
};

TEST_F(GraphicsContextTest, StartsWithThePlatformDefaults) {
    EXPECT_EQ(ctx().fillColor(), Color::black());
    EXPECT_EQ(ctx().strokeColor(), Color::black());
    EXPECT_EQ(ctx().alpha(), 1);
    EXPECT_EQ(ctx().blendMode(), BlendMode::Normal);
    EXPECT_TRUE(colorNear(pixel(0, 0), Color::clear()));  // not opaque
    ctx().fillRect({0, 0, 20, 10});
    EXPECT_TRUE(colorNear(pixel(5, 5), Color::black()));
}

TEST_F(GraphicsContextTest, FillCoversExactlyTheRect) {
    ctx().setFillColor(Color::red());
    // The rectangle spans 2 to 6 on both axes, so pixels 2 to 5 are covered and pixel 6 is the
    // first one outside.
    ctx().fillRect({2, 2, 4, 4});
    EXPECT_TRUE(colorNear(pixel(2, 2), Color::red()));
    EXPECT_TRUE(colorNear(pixel(5, 5), Color::red()));
    EXPECT_TRUE(colorNear(pixel(6, 5), Color::clear()));
    EXPECT_TRUE(colorNear(pixel(1, 2), Color::clear()));
}

TEST_F(GraphicsContextTest, FillRuleDecidesTheHole) {
    Path rings = Path::rect({0, 0, 10, 10});
    // A point in the inner square lies inside two outlines. Even-odd counts 2 and leaves a hole;
    // non-zero adds two windings of the same direction and fills it. The even-odd fill has to come
    // first, while the middle is still clear.
    rings.addRect({3, 3, 4, 4});
    ctx().fillPath(rings, FillRule::EvenOdd);
    EXPECT_TRUE(colorNear(pixel(5, 5), Color::clear()));
    EXPECT_TRUE(colorNear(pixel(1, 1), Color::black()));
    ctx().fillPath(rings, FillRule::NonZero);
    EXPECT_TRUE(colorNear(pixel(5, 5), Color::black()));
}

// With 4 points on and 2 off, pixel x is painted when (x + phase) mod 6 is below 4. At phase 1, x
// = 3 gives 4 and is a gap, while x = 5 gives 0 and starts the next dash.
struct DashCase {
    double phase;
    std::vector<int> onPixels;
    std::vector<int> offPixels;
};

// Reuses the fixture's bitmap and adds the parameter through WithParamInterface, because the
// fixture derives from plain Test and not from TestWithParam.
class GraphicsContextDashTest : public GraphicsContextTest, public ::testing::WithParamInterface<DashCase> {};

TEST_P(GraphicsContextDashTest, DashPatternWithPhase) {
    const DashCase& c = GetParam();
    const double pattern[] = {4, 2};
    ctx().setLineDash(c.phase, pattern);
    ctx().setStrokeColor(Color::blue());
    Path line;
    // At y = 5.5 a line one point wide covers row 5 exactly. At y = 5 it would spread over rows 4
    // and 5 at half strength and match neither colour.
    line.moveTo({0, 5.5});
    line.lineTo({20, 5.5});
    ctx().strokePath(line);
    for (int x : c.onPixels) {
        EXPECT_TRUE(colorNear(pixel(x, 5), Color::blue())) << "x = " << x;
    }
    for (int x : c.offPixels) {
        EXPECT_TRUE(colorNear(pixel(x, 5), Color::clear())) << "x = " << x;
    }
    EXPECT_TRUE(colorNear(pixel(1, 4), Color::clear()));  // one point wide
}

INSTANTIATE_TEST_SUITE_P(Table, GraphicsContextDashTest,
                         ::testing::Values(DashCase{0, {0, 3, 6, 9, 12}, {4, 5, 10, 11}},
                                           DashCase{1, {0, 2, 5, 8}, {3, 4, 9, 10}},
                                           DashCase{4, {2, 5, 8}, {0, 1, 6, 7}}));

TEST_F(GraphicsContextTest, InvalidDashPatternsDrawSolidLinesAndKeepTheContextUsable) {
    // Cairo puts a context into a lasting error state for a negative dash length or for lengths
    // that are all zero, after which nothing more is drawn. That is why isValid() is checked after
    // the stroke.
    const double negative[] = {4, -1};
    const double zeros[] = {0, 0};
    for (std::span<const double> pattern : {std::span<const double>(negative), std::span<const double>(zeros)}) {
        ctx().setLineDash(0, pattern);
        Path line;
        line.moveTo({0, 5.5});
        line.lineTo({20, 5.5});
        ctx().strokePath(line);
        EXPECT_TRUE(ctx().isValid());
        // Pixels 4 and 5 would be the gap of a 4-on, 2-off pattern, so black here means the line
        // is solid.
        EXPECT_TRUE(colorNear(pixel(4, 5), Color::black()));
        EXPECT_TRUE(colorNear(pixel(5, 5), Color::black()));
    }
}

TEST_F(GraphicsContextTest, StrokeWidthCapAndJoin) {
    // Half the width lies on each side of y = 5, so rows 3 to 6 are covered. The square caps add
    // the same 2 points to each end, turning 4 to 10 into 2 to 12, so pixel 11 is the last one
    // painted.
    ctx().setLineWidth(4);
    ctx().setLineCap(LineCap::Square);
    Path line;
    line.moveTo({4, 5});
    line.lineTo({10, 5});
    ctx().strokePath(line);
    EXPECT_TRUE(colorNear(pixel(2, 3), Color::black()));   // square cap reaches 2 points past the end
    EXPECT_TRUE(colorNear(pixel(11, 6), Color::black()));
    EXPECT_TRUE(colorNear(pixel(5, 7), Color::clear()));   // half the width below
    EXPECT_TRUE(colorNear(pixel(13, 5), Color::clear()));
}

struct GradientCase {
    const char* name;
    bool before, after;
    // Expected colours at pixel columns 10, 50 and 90: before the start of the gradient, at its
    // middle and past its end.
    Color at10, at50, at90;
};

class GraphicsContextGradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GraphicsContextGradientTest, PaintsBetweenTheEndsAndBeyondOnlyWhenExtended) {
    const GradientCase& c = GetParam();
    BitmapContext bitmap(Size{100, 2}, 1);
    // The ends sit at half points so that the centre of pixel 50 is exactly halfway: (50.5 - 20.5)
    // / 60 = 0.5, an even mix of red and blue. The empty list of locations puts the two colours at
    // the two ends.
    bitmap.context().drawLinearGradient({{Color::red(), Color::blue()}, {}}, {20.5, 0}, {80.5, 0}, c.before,
                                        c.after);
    const ImagePtr image = bitmap.makeImage();
    EXPECT_TRUE(colorNear(image->pixel(10, 1), c.at10));
    // The mixed colour gets one more step of tolerance than the plain ones, as interpolation
    // rounds too.
    EXPECT_TRUE(colorNear(image->pixel(50, 1), c.at50, 3.0 / 255));
    EXPECT_TRUE(colorNear(image->pixel(90, 1), c.at90));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GraphicsContextGradientTest,
    ::testing::Values(GradientCase{"plain", false, false, Color::clear(), {0.5, 0, 0.5}, Color::clear()},
                      GradientCase{"before", true, false, Color::red(), {0.5, 0, 0.5}, Color::clear()},
                      GradientCase{"after", false, true, Color::clear(), {0.5, 0, 0.5}, Color::blue()},
                      GradientCase{"both", true, true, Color::red(), {0.5, 0, 0.5}, Color::blue()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsContextTest, GradientLocationsAndAlphaStopsUnderAClip) {
    // The chart's fill: a colour fading out from top to bottom, inside a clip.
    BitmapContext bitmap(Size{4, 100}, 1);
    GraphicsContext& g = bitmap.context();
    g.clipToRect({0, 0, 2, 100});
    const Color tint(68 / 255.0, 192 / 255.0, 254 / 255.0);
    // The alpha falls from 0.6 to 0 over the first 50 rows and stays 0 after that, so row 25 has
    // about half of it, 0.3. All the stops keep the same colour and differ in alpha alone, so the
    // fade does not shift towards black.
    g.drawLinearGradient({{tint.withAlpha(0.6), tint.withAlpha(0), tint.withAlpha(0)}, {0, 0.5, 1}}, {0, 0},
                         {0, 100});
    const ImagePtr image = bitmap.makeImage();
    EXPECT_TRUE(colorNear(image->pixel(0, 0), tint.withAlpha(0.6), 0.02));
    EXPECT_TRUE(colorNear(image->pixel(0, 25), tint.withAlpha(0.3), 0.02));
    EXPECT_TRUE(colorNear(image->pixel(0, 75), Color::clear()));
    EXPECT_TRUE(colorNear(image->pixel(3, 0), Color::clear()));  // outside the clip
}

TEST_F(GraphicsContextTest, ClipNarrowsUntilRestore) {
    ctx().save();
    ctx().clipToRect({0, 0, 5, 10});
    EXPECT_EQ(ctx().clipBoundingBox(), Rect(0, 0, 5, 10));
    ctx().setFillColor(Color::red());
    // The fill is wider than the clip on purpose: what stays clear at x = 7 was held back by the
    // clip, not by the rectangle.
    ctx().fillRect({0, 0, 20, 10});
    EXPECT_TRUE(colorNear(pixel(2, 2), Color::red()));
    EXPECT_TRUE(colorNear(pixel(7, 2), Color::clear()));
    ctx().restore();
    EXPECT_EQ(ctx().fillColor(), Color::black());  // the fill colour is part of the saved state
    EXPECT_EQ(ctx().clipBoundingBox(), Rect(0, 0, 20, 10));
    ctx().fillRect({0, 0, 20, 10});
    EXPECT_TRUE(colorNear(pixel(7, 2), Color::black()));
}

TEST_F(GraphicsContextTest, EvenOddClipWithTheClipBoxCutsAHole) {
    // Clip to everything but a path: the path plus the clip's box under the even-odd rule.
    Path outside = Path::rect({5, 2, 10, 6});
    // Inside the path a point lies within two outlines, an even count, and is cut out; elsewhere
    // in the box it lies within one and stays. This works as long as the box encloses the path,
    // and it has to be read before clip() changes it.
    outside.addRect(ctx().clipBoundingBox());
    ctx().clip(outside, FillRule::EvenOdd);
    ctx().fillRect({0, 0, 20, 10});
    EXPECT_TRUE(colorNear(pixel(10, 5), Color::clear()));
    EXPECT_TRUE(colorNear(pixel(2, 5), Color::black()));
}

TEST_F(GraphicsContextTest, GlobalAlphaScalesFillsStrokesAndImagesAndIsSaved) {
    ctx().save();
    ctx().setAlpha(0.5);
    // The global alpha multiplies the colour's own alpha: 0.8 * 0.5 = 0.4. The opaque image below
    // ends at 0.5 in the same way.
    ctx().setFillColor(Color::white(0.8));
    ctx().fillRect({0, 0, 5, 10});
    const ImagePtr red = Image::withColor(Color::red(), {2, 2});
    ctx().drawImage(*red, {10, 0, 5, 10});
    ctx().restore();
    EXPECT_TRUE(colorNear(pixel(2, 2), Color::white(0.4)));
    EXPECT_TRUE(colorNear(pixel(12, 5), Color::red().withAlpha(0.5)));
    EXPECT_EQ(ctx().alpha(), 1);
}

TEST_F(GraphicsContextTest, MultiplyBlendsWithWhatIsBelow) {
    ctx().setFillColor({1, 0.5, 0.5});
    ctx().fillRect({0, 0, 10, 10});
    ctx().setBlendMode(BlendMode::Multiply);
    ctx().setFillColor({0.5, 1, 0.5});
    ctx().fillRect({0, 0, 20, 10});
    // Each component is multiplied with the one below: 1 * 0.5, 0.5 * 1 and 0.5 * 0.5. Pixel 15
    // got the second fill alone.
    EXPECT_TRUE(colorNear(pixel(5, 5), {0.5, 0.5, 0.25}));
    // Over nothing, multiply leaves the source as it is.
    EXPECT_TRUE(colorNear(pixel(15, 5), {0.5, 1, 0.5}));
}

TEST_F(GraphicsContextTest, SingularTransformSuspendsDrawingUntilRestore) {
    ctx().save();
    // Cairo takes a matrix without an inverse as a lasting error, which a restore would not clear.
    // The context therefore has to hold such a transform back and report itself suspended.
    ctx().scale(0, 0);
    EXPECT_TRUE(ctx().isSuspended());
    // Another transform on top of the singular one must not bring drawing back; just the restore
    // to the saved state does.
    ctx().translate(3, 3);
    ctx().fillRect({0, 0, 20, 10});
    ctx().restore();
    EXPECT_TRUE(ctx().isValid());
    EXPECT_FALSE(ctx().isSuspended());
    EXPECT_TRUE(colorNear(pixel(5, 5), Color::clear()));
    ctx().restore();  // one too many: ignored
    ctx().fillRect({0, 0, 20, 10});
    EXPECT_TRUE(ctx().isValid());
    EXPECT_TRUE(colorNear(pixel(5, 5), Color::black()));
}

TEST_F(GraphicsContextTest, TransformsComposeLikeThePlatform) {
    ctx().translate(10, 0);
    ctx().scale(2, 1);
    // The scale applies first, then the move: x = 1 * 2 + 10 = 12. The unit square filled next
    // therefore covers pixels 10 and 11 of row 0.
    EXPECT_EQ(ctx().ctm().apply(Point{1, 1}), Point(12, 1));
    ctx().fillRect({0, 0, 1, 1});
    EXPECT_TRUE(colorNear(pixel(11, 0), Color::black()));
    EXPECT_TRUE(colorNear(pixel(12, 0), Color::clear()));
    EXPECT_TRUE(colorNear(pixel(9, 0), Color::clear()));
}

// Four different colours, so that a picture drawn upside down, mirrored or turned can be told from
// an upright one by a single corner pixel.
ImagePtr twoByTwo() {
    // Red, green / blue, white.
    BitmapContext b(Size{2, 2}, 1);
    b.context().setFillColor(Color::red());
    b.context().fillRect({0, 0, 1, 1});
    b.context().setFillColor(Color::green());
    b.context().fillRect({1, 0, 1, 1});
    b.context().setFillColor(Color::blue());
    b.context().fillRect({0, 1, 1, 1});
    b.context().setFillColor(Color::white());
    b.context().fillRect({1, 1, 1, 1});
    return b.makeImage();
}

TEST_F(GraphicsContextTest, ImagesStretchOverTheRectUprightWithSolidEdges) {
    const ImagePtr image = twoByTwo();
    // Each source pixel becomes 10 by 5 pixels. Without padding, the filter would mix the
    // outermost ones with the transparency around the image, and the corners would come out faded.
    ctx().drawImage(*image, {0, 0, 20, 10});
    EXPECT_TRUE(colorNear(pixel(0, 0), Color::red()));  // padded, not faded
    EXPECT_TRUE(colorNear(pixel(19, 0), Color::green()));
    EXPECT_TRUE(colorNear(pixel(0, 9), Color::blue()));
    EXPECT_TRUE(colorNear(pixel(19, 9), Color::white()));
    EXPECT_TRUE(colorNear(pixel(3, 2), Color::red()));
}

// One-pixel black and white columns; opaque, or with the white columns half transparent.
ImagePtr stripes(int size, bool opaque) {
    BitmapContext b(Size{static_cast<double>(size), static_cast<double>(size)}, 1);
    for (int x = 0; x < size; ++x) {
        // Odd columns stay opaque black in both variants; opaque just changes the alpha of the
        // even, white ones.
        b.context().setFillColor(x % 2 ? Color::black() : opaque ? Color::white() : Color::white().withAlpha(0.5));
        b.context().fillRect({static_cast<double>(x), 0, 1, static_cast<double>(size)});
    }
    return b.makeImage();
}

TEST_F(GraphicsContextTest, AnImageDrawnSmallIsAveragedNotSampled) {
    // Shrunk 4, 10 and 40 times: every pixel is the mean of the columns it covers (a sampling
    // filter would show black or white columns), for opaque and translucent images alike.
    for (const bool opaque : {true, false}) {
        for (const int size : {40, 100, 400}) {
            SCOPED_TRACE(testing::Message() << (opaque ? "opaque " : "translucent ") << size);
            BitmapContext small(Size{10, 10}, 1);
            small.context().drawImage(*stripes(size, opaque), {0, 0, 10, 10});
            const ImagePtr drawn = small.makeImage();
            // The mean is taken over premultiplied values. White at alpha 0.5 and opaque black
            // average to alpha (0.5 + 1) / 2 = 0.75 and colour (0.5 + 0) / 2 = 0.25; divided by
            // the alpha again, that is 1/3.
            const Color expected = opaque ? Color{0.5, 0.5, 0.5, 1} : Color{1.0 / 3, 1.0 / 3, 1.0 / 3, 0.75};
            // The outermost columns are left out, since the filter there also takes in padding
            // from beyond the edge.
            for (int x = 1; x < 9; ++x) {
                EXPECT_TRUE(colorNear(drawn->pixel(x, 5), expected, 0.06)) << x;
            }
        }
    }
}

TEST_F(GraphicsContextTest, BitmapsDrawBottomUpUnlessTheContextIsFlipped) {
    const ImagePtr image = twoByTwo();
    // drawBitmap puts the first row of the image at the largest y, so blue, from the second row,
    // shows at the top.
    ctx().drawBitmap(*image, {0, 0, 10, 10});
    EXPECT_TRUE(colorNear(pixel(1, 1), Color::blue()));
    EXPECT_TRUE(colorNear(pixel(1, 8), Color::red()));

    // Flipped as Core Graphics-style code does before drawing: the image comes out upright.
    ctx().save();
    // The three calls together map (x, y) to (x + 10, 10 - y): the picture lands in the right
    // half, clear of the first one, and is turned over once more.
    ctx().translate(10, 0);
    ctx().scale(1, -1);
    ctx().translate(0, -10);
    ctx().drawBitmap(*image, {0, 0, 10, 10});
    ctx().restore();
    EXPECT_TRUE(colorNear(pixel(11, 1), Color::red()));
    EXPECT_TRUE(colorNear(pixel(11, 8), Color::blue()));
}

TEST(BitmapContextTest, SizeInPointsAtAScale) {
    // 5.25 points at scale 2 are 10.5 pixels, rounded up to 11 so that no part of the area is
    // lost. The image then reports 11 / 2 = 5.5 points, slightly more than was asked for.
    BitmapContext bitmap(Size{10, 5.25}, 2);
    ASSERT_TRUE(bitmap.isValid());
    bitmap.context().fillRect({0, 0, 1, 1});
    const ImagePtr image = bitmap.makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 11);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), Size(10, 5.5));
    // One point covers two pixels here, so pixel 1 is the last one filled and pixel 2 the first
    // one left clear.
    EXPECT_TRUE(colorNear(image->pixel(1, 1), Color::black()));
    EXPECT_TRUE(colorNear(image->pixel(2, 1), Color::clear()));

    // The image is a copy: later drawing does not reach it.
    bitmap.context().fillRect({0, 0, 10, 5});
    EXPECT_TRUE(colorNear(image->pixel(2, 1), Color::clear()));
}

TEST(BitmapContextTest, UnusableSizesGiveAnInvalidContextThatSwallowsDrawing) {
    // A negative side, one too large for a bitmap, and a NaN, which compares false with any bound
    // and so slips past simple range checks.
    for (const Size size : {Size{-1, 5}, Size{1e9, 1}, Size{NAN, 1}}) {
        BitmapContext bitmap(size, 2);
        EXPECT_FALSE(bitmap.isValid());
        // context() must still give an object to draw on, so callers need not check validity
        // before each call.
        bitmap.context().fillRect({0, 0, 10, 10});
        EXPECT_EQ(bitmap.makeImage(), nullptr);
        EXPECT_EQ(std::move(bitmap).takeImage(), nullptr);
    }
}

// The bitmap handed over without a copy: the image has the drawing, and the context, still
// usable, draws nowhere from then on, so the image never changes.
TEST(BitmapContextTest, TakenImageKeepsTheDrawingAndLaterDrawingGoesNowhere) {
    BitmapContext bitmap(Size{10, 5.25}, 2);
    bitmap.context().setFillColor(Color::red());
    bitmap.context().fillRect({0, 0, 1, 1});
    const ImagePtr image = std::move(bitmap).takeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 11);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_TRUE(colorNear(image->pixel(1, 1), Color::red()));
    EXPECT_TRUE(colorNear(image->pixel(2, 1), Color::clear()));

    EXPECT_FALSE(bitmap.isValid());  // NOLINT(bugprone-use-after-move): taken, still safe to use
    bitmap.context().setFillColor(Color::blue());
    // Covers both pixels checked below. If the context still reached the pixels it gave up, the
    // red one would turn blue and the clear one would be painted.
    bitmap.context().fillRect({0, 0, 10, 5});
    EXPECT_TRUE(colorNear(image->pixel(1, 1), Color::red()));
    EXPECT_TRUE(colorNear(image->pixel(2, 1), Color::clear()));
    // Once the bitmap is taken there is nothing left to copy or to take, so both calls answer
    // null, as they do for a size that was refused.
    EXPECT_EQ(bitmap.makeImage(), nullptr);
    EXPECT_EQ(std::move(bitmap).takeImage(), nullptr);
}

TEST(BitmapContextTest, AlphaImageByFlipMultiplyAndAlpha) {
    // An image redrawn at alpha 0.4: flipped context, multiply, alpha, the bitmap drawn.
    const ImagePtr source = twoByTwo();
    // Two points at scale 2 make 4 by 4 pixels, so each source pixel covers a 2 by 2 block and
    // pixel (3, 3) lies in the white one.
    BitmapContext bitmap(source->size(), 2);
    GraphicsContext& g = bitmap.context();
    // Maps y to 2 - y, which cancels the bottom-up order of drawBitmap. The scale has to come
    // first, so that the move is made in flipped coordinates.
    g.scale(1, -1);
    g.translate(0, -source->size().height);
    // Over an empty bitmap multiply leaves the source colours alone, so the alpha set next is all
    // that changes.
    g.setBlendMode(BlendMode::Multiply);
    g.setAlpha(0.4);
    g.drawBitmap(*source, {0, 0, source->size().width, source->size().height});
    const ImagePtr result = bitmap.makeImage();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), source->size());
    EXPECT_TRUE(colorNear(result->pixel(0, 0), Color::red().withAlpha(0.4)));
    EXPECT_TRUE(colorNear(result->pixel(3, 3), Color::white(0.4)));
    EXPECT_TRUE(colorNear(result->pixel(0, 3), Color::blue().withAlpha(0.4)));
}

}  // namespace
}  // namespace kit
