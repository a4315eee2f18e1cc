/*
 * Checks the ZV helper functions that extend colours, views, buttons, fonts, images and paths.
 * Most are free functions that take a value or view and return or change it, so the tests compare
 * results by table. The button tests differ: they install a hit area rule that applies to the
 * Button class as a whole and must be removed afterwards. The image tests read single pixels, so
 * they have to convert points to pixels by the image's scale.
 */
#include "foundation/ui/UIBezierPath+Smoothing.h"
#include "foundation/ui/UIButton+ZV.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "foundation/ui/UIImage+Alpha.h"
#include "foundation/ui/UIView+ZV.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kit::Color;
using kit::Point;
using kit::Rect;

// Compares with a tolerance, because the channels come from divisions by 255 that may round
// differently. The text names the failing case.
void expectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6) << what;
}

// --- UIColor(ZV) ---

TEST(ColorWithHexString, ParsesTheSixDigitFormsAndRejectsTheRest) {
    const Color accent(0x44 / 255.0f, 0xC0 / 255.0f, 0xFE / 255.0f, 1);
    struct Case {
        const char* text;
        Color expected;
    };
    // The accepted form is: outer white space, then an optional 0x in either case, then an
    // optional "#", then exactly six hexadecimal digits. Anything else gives the clear colour, not
    // an error. In " 0x#44c0fe \n" the spaces, the 0x and the "#" go in turn, which leaves 44c0fe.
    const Case cases[] = {
        {"44C0FE", accent},
        {"#44C0FE", accent},
        {"#44c0fe", accent},
        {"0x44C0FE", accent},
        {"0X44C0FE", accent},
        {" 0x#44c0fe \n", accent},
        {"\t#44C0FE  ", accent},
        {"#000000", Color(0, 0, 0, 1)},
        {"#FFFFFF", Color(1, 1, 1, 1)},
        {"", Color::clear()},
        {"#44C0F", Color::clear()},   // five digits after "#"
        {"#FFF", Color::clear()},     // no short form
        {"44C0FE00", Color::clear()},  // eight digits
        {"##44C0FE", Color::clear()},  // only one "#" is dropped
        {"#0x44C0FE", Color::clear()},  // "0X" only before the "#"
        {"#44G0FE", Color::clear()},   // not a hexadecimal pair
    };
    for (const Case& c : cases) expectColor(ZV::colorWithHexString(c.text), c.expected, c.text);
}

TEST(ColorWithHexString, KeepsTheGivenAlpha) {
    EXPECT_DOUBLE_EQ(ZV::colorWithHexString("#04202D", 0.5).a, 0.5);
    // A rejected text gives the clear colour even though an alpha of 0.5 was passed; the alpha
    // applies to parsed colours alone.
    EXPECT_EQ(ZV::colorWithHexString("#04", 0.5), Color::clear());
}

TEST(ColorWithHex, SplitsTheNumberIntoBytes) {
    // The bytes run red, green, blue from the top: 0x44C0FE splits into 0x44, 0xC0 and 0xFE, each
    // divided by 255.
    expectColor(ZV::colorWithHex(0x44C0FE), Color(0x44 / 255.0f, 0xC0 / 255.0f, 0xFE / 255.0f, 1), "0x44C0FE");
    expectColor(ZV::colorWithHex(0xFF0000, 0.25f), Color(1, 0, 0, 0.25), "red");
    // Bits above the lowest 24 play no part.
    expectColor(ZV::colorWithHex(0xAB00FF00), Color(0, 1, 0, 1), "green");
}

// --- UIView(ZV) ---

TEST(ViewFrameAccessors, EachSetterKeepsTheOtherComponents) {
    struct Case {
        const char* name;
        std::function<void(kit::View&)> set;
        Rect expected;
    };
    // The centre setters move the origin and keep the size. With a width of 30, a centre at 100
    // puts x at 100 - 15 = 85; with a height of 40, y becomes 100 - 20 = 80.
    const Case cases[] = {
        {"setX", [](kit::View& v) { ZV::setX(v, 5); }, {5, 20, 30, 40}},
        {"setY", [](kit::View& v) { ZV::setY(v, 7); }, {10, 7, 30, 40}},
        {"setWidth", [](kit::View& v) { ZV::setWidth(v, 90); }, {10, 20, 90, 40}},
        {"setHeight", [](kit::View& v) { ZV::setHeight(v, 11); }, {10, 20, 30, 11}},
        {"setSize", [](kit::View& v) { ZV::setSize(v, {1, 2}); }, {10, 20, 1, 2}},
        {"setOrigin", [](kit::View& v) { ZV::setOrigin(v, {3, 4}); }, {3, 4, 30, 40}},
        {"setCenterX", [](kit::View& v) { ZV::setCenterX(v, 100); }, {85, 20, 30, 40}},
        {"setCenterY", [](kit::View& v) { ZV::setCenterY(v, 100); }, {10, 80, 30, 40}},
    };
    for (const Case& c : cases) {
        // A new view for each case, so that one setter's change doesn't reach the next.
        kit::View view(Rect{10, 20, 30, 40});
        c.set(view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
    }
}

TEST(ViewFrameAccessors, GettersReadTheFrameAndCentre) {
    kit::View view(Rect{10, 20, 30, 40});
    EXPECT_EQ(ZV::x(view), 10);
    EXPECT_EQ(ZV::y(view), 20);
    EXPECT_EQ(ZV::width(view), 30);
    EXPECT_EQ(ZV::height(view), 40);
    // The centre is in the same coordinates as the frame: 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40.
    EXPECT_EQ(ZV::centerX(view), 25);
    EXPECT_EQ(ZV::centerY(view), 40);
    EXPECT_EQ(ZV::size(view), kit::Size(30, 40));
    EXPECT_EQ(ZV::origin(view), Point(10, 20));
}

class ViewSnapshot : public zova::test::RuntimeTest {};

TEST_F(ViewSnapshot, DrawsTheViewAtDeviceScaleWithTransparentPartsBlack) {
    // The origin of 50, 50 mustn't shift the drawing: the picture starts at the view's own corner.
    // Just the left half gets a colour, which leaves the right half transparent.
    auto view = std::make_shared<kit::View>(Rect{50, 50, 40, 20});
    auto red = std::make_shared<kit::View>(Rect{0, 0, 20, 20});
    red->setBackgroundColor(Color::red());
    view->addSubview(red);
    const kit::ImagePtr image = ZV::snapshot(*view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), kit::Size(40, 20));
    // Pixels count at twice the points. The red part is 20 points wide and ends at pixel 40, so 10
    // lies inside it and 70 in the uncovered half, which comes out opaque black.
    EXPECT_EQ(image->pixel(10, 10), Color::red());
    EXPECT_EQ(image->pixel(70, 10), Color::black());
}

// --- UIButton(ZV) ---

class ButtonHitArea : public ::testing::Test {
protected:
    // The rule is set for the Button class, not for one button, so the destructor has to remove it
    // or later tests would see the enlarged areas.
    ButtonHitArea() { ZV::installButtonHitArea(); }
    ~ButtonHitArea() override { kit::Button::setHitAreaRule(nullptr); }
};

TEST_F(ButtonHitArea, SmallButtonsTakeTouchesInA44PointSquare) {
    // A side of 20 is short of 44 by 24 points, so the area grows by 12 on each side and runs from
    // -12 to 32 in the button's own coordinates.
    kit::Button small(kit::ButtonType::Custom, Rect{100, 100, 20, 20});
    struct Case {
        Point point;
        bool inside;
    };
    // The far edge doesn't belong to the area: 31 is inside, but exactly 32 is outside.
    const Case cases[] = {
        {{-11, 10}, true},   // 11 points left of the edge
        {{-13, 10}, false},  // 13 points left of the edge
        {{31, 10}, true},    {{33, 10}, false}, {{10, -11.5}, true}, {{10, 32}, false}, {{10, 10}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(small.pointInside(c.point, nullptr), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST_F(ButtonHitArea, LargeButtonsKeepTheirBoundsAndThinOnesGrowOnlyAcross) {
    // The two directions are treated separately. The width of 200 already exceeds 44 and stays,
    // while the height of 20 grows by 12 above and below, which puts -11 inside and -13 outside.
    kit::Button wide(kit::ButtonType::Custom, Rect{0, 0, 200, 20});
    EXPECT_FALSE(wide.pointInside({-1, 10}, nullptr));
    EXPECT_TRUE(wide.pointInside({10, -11}, nullptr));
    EXPECT_FALSE(wide.pointInside({10, -13}, nullptr));
    // Both sides exceed 44, so the bounds stay as they are and aren't shrunk to the square either.
    kit::Button big(kit::ButtonType::Custom, Rect{0, 0, 60, 60});
    EXPECT_FALSE(big.pointInside({-1, 30}, nullptr));
    EXPECT_TRUE(big.pointInside({59, 59}, nullptr));
}

// --- UIFont(ZV) ---

TEST(AppFonts, NamedFontsResolveThroughTheAppFontsAndAMissingOneGivesNone) {
    // Fixes the set of fonts first, so that the result doesn't depend on what the machine has
    // installed.
    zova::test::pinFonts();
    // A font that can't be found gives an empty optional, not a substitute, so callers have to
    // check before using it.
    EXPECT_FALSE(ZV::appHelvetiacNeueFontOfSize(12).has_value());
    const auto lanting = ZV::appLantingThinBlack(15);
    ASSERT_TRUE(lanting.has_value());
    EXPECT_EQ(lanting->pointSize(), 15);
    const auto folio = ZV::appFoliobcFontOfSize(20);
    ASSERT_TRUE(folio.has_value());
    EXPECT_EQ(folio->pointSize(), 20);
}

// --- UIImage(Alpha) ---

TEST(ImageAlpha, ColourImageIsTwentyPointsAtScaleOne) {
    const kit::ImagePtr image = Alpha::imageFromColor(Color::blue());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), kit::Size(20, 20));
    // The scale is 1, so 20 points are 20 pixels and (19, 19) is the last pixel; its colour shows
    // that the fill reaches the corner.
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixel(19, 19), Color::blue());
}

TEST(ImageAlpha, AppliesTheAlphaAndKeepsTheImageUpright) {
    // Red above and blue below: with two different halves a result that was flipped on the way
    // would show.
    kit::BitmapContext source({10, 10}, 1);
    source.context().setFillColor(Color::red());
    source.context().fillRect({0, 0, 10, 5});
    source.context().setFillColor(Color::blue());
    source.context().fillRect({0, 5, 10, 5});
    const kit::ImagePtr faded = Alpha::imageByApplyingAlpha(source.makeImage(), 0.5);
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->size(), kit::Size(10, 10));
    // The source has scale 1 but the result has scale 2, so its 10 points are 20 pixels. Pixel
    // (10, 2) is point (5, 1) in the red half, and (10, 18) is point (5, 9) in the blue one.
    EXPECT_EQ(faded->scale(), 2);
    const Color top = faded->pixel(10, 2);
    const Color bottom = faded->pixel(10, 18);
    EXPECT_NEAR(top.a, 0.5, 0.01);
    // Red stays near 1 at half alpha, so pixel() reports colours that aren't multiplied by their
    // alpha.
    EXPECT_NEAR(top.r, 1, 0.02);
    EXPECT_NEAR(bottom.b, 1, 0.02);
    EXPECT_EQ(Alpha::imageByApplyingAlpha(nullptr, 0.5), nullptr);
}

// --- UIBezierPath(Smoothing) ---

kit::Path polyline(std::initializer_list<Point> points) {
    kit::Path path;
    // The first point has to start the path with a move, and the rest join on with lines. An empty
    // list gives an empty path.
    bool first = true;
    for (const Point p : points) {
        if (first) path.moveTo(p);
        else path.lineTo(p);
        first = false;
    }
    return path;
}

TEST(PathSmoothing, ThreePointsComeBackUnchanged) {
    // Smoothing needs more than three points; this path comes back equal to the input.
    const kit::Path path = polyline({{0, 0}, {10, 10}, {20, 0}});
    EXPECT_EQ(Smoothing::smoothedPathWithGranularity(path, 10, -100, 100), path);
}

TEST(PathSmoothing, AddsPointsBetweenNeighboursThroughTheOriginals) {
    // Four points is one more than the case above. The limits of -100 and 100 lie far outside the
    // heights used, so clamping plays no part in this test.
    const kit::Path path = polyline({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    const kit::Path smoothed = Smoothing::smoothedPathWithGranularity(path, 10, -100, 100);
    const auto& elements = smoothed.elements();
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().type, kit::PathElement::Type::MoveTo);
    EXPECT_EQ(elements.front().endPoint(), Point(0, 0));
    EXPECT_EQ(elements.back().endPoint(), Point(30, 10));
    // Three middle segments with 9 intermediate points each (all rightwards), plus their ends and
    // the final line.
    EXPECT_EQ(elements.size(), 1u + 3 * (9 + 1) + 1);
    // Every original point is passed through.
    for (const Point p : {Point(10, 10), Point(20, 0)}) {
        bool found = false;
        // Compares exactly, without a tolerance: the original points must be taken over as they
        // are, not recomputed.
        for (const auto& e : elements) found = found || e.endPoint() == p;
        EXPECT_TRUE(found) << p.x;
    }
}

TEST(PathSmoothing, ClampsTheIntermediatePointsAndIgnoresLowGranularity) {
    const kit::Path path = polyline({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    // The limits apply to the height of the added points. The originals lie at 0 and 10, outside 2
    // to 8, and keep their places, which is why the loop leaves them out.
    const kit::Path clamped = Smoothing::smoothedPathWithGranularity(path, 10, 2, 8);
    for (const auto& e : clamped.elements()) {
        const Point p = e.endPoint();
        const bool original = p == Point(0, 0) || p == Point(10, 10) || p == Point(20, 0) || p == Point(30, 10);
        if (!original) {
            EXPECT_GE(p.y, 2);
            EXPECT_LE(p.y, 8);
        }
    }
    // With a granularity of 1 nothing is added between the points: the move, one line for each of
    // the three segments and the final line make 5.
    EXPECT_EQ(Smoothing::smoothedPathWithGranularity(path, 1, -100, 100).elements().size(), 1u + 3 + 1);
}

}  // namespace
