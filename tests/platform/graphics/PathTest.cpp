/*
 * Checks Path against hand-worked geometry. Most tests build a path, turn its elements into a list
 * of kinds with typesOf, and then compare points, boxes, lengths or hit tests with figures that
 * follow from the shape. Two parameterized suites, for arc direction and for trimming by length,
 * run one test body over a table of cases. Coordinates are as on screen, with y growing downwards,
 * so an increasing angle turns clockwise. Points that come from sines, cosines or curve cutting
 * are compared with a tolerance, while those given directly are compared exactly.
 */
#include "platform/graphics/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kit {
namespace {

using Type = PathElement::Type;

// Reduces a path to its element kinds, so that one comparison checks both their number and their
// order before a test indexes into the elements.
std::vector<Type> typesOf(const Path& path) {
    std::vector<Type> types;
    for (const PathElement& e : path.elements()) {
        types.push_back(e.type);
    }
    return types;
}

// Compares each axis on its own. The default tolerance absorbs rounding such as cos(pi / 2), which
// is not exactly 0 in floating point.
void expectPointNear(Point actual, Point expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(PathTest, EnumeratesEveryElementKindWithItsPoints) {
    Path p;
    p.moveTo({1, 2});
    p.lineTo({3, 4});
    p.quadCurveTo({5, 6}, {7, 8});
    p.curveTo({9, 10}, {11, 12}, {13, 14});
    p.closeSubpath();
    // Fatal on a mismatch, since the lines below index up to element 4.
    ASSERT_EQ(typesOf(p), (std::vector<Type>{Type::MoveTo, Type::LineTo, Type::QuadCurveTo, Type::CurveTo,
                                             Type::CloseSubpath}));
    const auto& e = p.elements();
    EXPECT_EQ(e[0].points[0], Point(1, 2));
    // The count takes in control points and the end point: 2 for a quadratic, 3 for a cubic. The
    // end point comes last.
    EXPECT_EQ(e[2].pointCount(), 2);
    EXPECT_EQ(e[2].points[1], Point(7, 8));
    EXPECT_EQ(e[3].pointCount(), 3);
    EXPECT_EQ(e[3].points[2], Point(13, 14));
    EXPECT_EQ(e[4].pointCount(), 0);
    // After a close the pen is back at the subpath's start.
    EXPECT_EQ(p.currentPoint(), Point(1, 2));

    const Path copy = p;
    EXPECT_EQ(copy, p);
    // Emptying one copy must leave the source alone; the last line checks that p still has its
    // five elements.
    Path emptied = p;
    emptied.removeAllPoints();
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_EQ(p.elements().size(), 5u);
}

TEST(PathTest, SegmentWithoutCurrentPointStartsTheSubpathAndNonFinitePointsAreDropped) {
    Path p;
    // With no current point this line becomes a MoveTo to (5, 5). The next two calls must leave no
    // trace, so the final lineTo is element 1.
    p.lineTo({5, 5});
    p.lineTo({NAN, 1});
    p.lineTo({6, INFINITY});
    p.lineTo({7, 7});
    EXPECT_EQ(typesOf(p), (std::vector<Type>{Type::MoveTo, Type::LineTo}));
    EXPECT_EQ(p.elements()[1].points[0], Point(7, 7));
}

TEST(PathTest, RectRunsFromTheOriginCornerAndCloses) {
    // The corners go right, down, then left: x + width = 11 and y + height = 22. The fourth side
    // has no LineTo of its own, as the close draws it.
    const Path p = Path::rect({1, 2, 10, 20});
    ASSERT_EQ(typesOf(p), (std::vector<Type>{Type::MoveTo, Type::LineTo, Type::LineTo, Type::LineTo,
                                             Type::CloseSubpath}));
    EXPECT_EQ(p.elements()[0].points[0], Point(1, 2));
    EXPECT_EQ(p.elements()[1].points[0], Point(11, 2));
    EXPECT_EQ(p.elements()[2].points[0], Point(11, 22));
    EXPECT_EQ(p.elements()[3].points[0], Point(1, 22));
}

struct ArcCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool clockwise;
    double minX, maxX;  // of the arc's tight box, centre (0, 0), radius 10
};

class PathArcTest : public ::testing::TestWithParam<ArcCase> {};

TEST_P(PathArcTest, DirectionIsAsSeenOnScreen) {
    const ArcCase& c = GetParam();
    // From the top (-90 degrees) to the bottom (90 degrees). Both directions share these end
    // points, so only the box tells which side the arc went round.
    const Path arc = Path::arc({0, 0}, 10, -std::numbers::pi / 2, std::numbers::pi / 2, c.clockwise);
    expectPointNear(arc.elements().front().points[0], {0, -10});
    expectPointNear(*arc.currentPoint(), {0, 10});
    const Rect box = arc.pathBoundingBox();
    EXPECT_NEAR(box.minX(), c.minX, 1e-6);
    EXPECT_NEAR(box.maxX(), c.maxX, 1e-6);
    EXPECT_NEAR(arc.length(), 10 * std::numbers::pi, 0.01);  // cubic arcs are within 0.03% of a circle
}

INSTANTIATE_TEST_SUITE_P(Table, PathArcTest,
                         ::testing::Values(ArcCase{"clockwise_is_the_right_half", true, 0, 10},
                                           ArcCase{"counterclockwise_is_the_left_half", false, -10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathTest, ArcsOfAFullTurnAndJoinedArcs) {
    // Start and end lie in the same direction, yet the sweep must count as a whole turn and not as
    // nothing. The circumference is 2 * pi * 5.
    const Path circle = Path::arc({5, 5}, 5, 0, 2 * std::numbers::pi, true);
    EXPECT_NEAR(circle.length(), 10 * std::numbers::pi, 0.01);
    const Rect box = circle.pathBoundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-6);
    EXPECT_NEAR(box.maxY(), 10, 1e-6);
    // A pie slice: the arc joins the current point with a line.
    Path slice;
    slice.moveTo({0, 0});
    slice.addArc({0, 0}, 10, 0, std::numbers::pi / 2, true);
    slice.closeSubpath();
    // A move, the joining line, at least one curve and the close; how many curves make up the arc
    // is left open.
    ASSERT_GE(slice.elements().size(), 4u);
    EXPECT_EQ(slice.elements()[1].type, Type::LineTo);
    expectPointNear(slice.elements()[1].points[0], {10, 0});
    // The slice covers the quarter where x and y are both positive. (3, 3) is about 4.2 from the
    // centre, well within the radius of 10; the other two points lie in neighbouring quarters.
    EXPECT_TRUE(slice.contains({3, 3}));
    EXPECT_FALSE(slice.contains({-3, 3}));
    EXPECT_FALSE(slice.contains({3, -3}));
}

TEST(PathTest, BoundingBoxHoldsControlPointsButPathBoundingBoxIsTight) {
    Path p;
    p.moveTo({0, 0});
    p.quadCurveTo({50, 100}, {100, 0});
    EXPECT_EQ(p.boundingBox(), Rect(0, 0, 100, 100));
    const Rect tight = p.pathBoundingBox();
    // The curve peaks at t = 0.5, where y = 2 * 0.5 * 0.5 * 100 = 50, half the height of its
    // control point.
    EXPECT_NEAR(tight.height(), 50, 1e-9);
    EXPECT_NEAR(tight.width(), 100, 1e-9);

    const Rect ellipse = Path::ellipse({10, 20, 40, 30}).pathBoundingBox();
    EXPECT_NEAR(ellipse.minX(), 10, 1e-9);
    EXPECT_NEAR(ellipse.maxY(), 50, 1e-9);
    EXPECT_TRUE(Path().boundingBox().isNull());
}

TEST(PathTest, ContainsFollowsTheFillRule) {
    Path rings = Path::rect({0, 0, 100, 100});
    rings.addRect({25, 25, 50, 50});  // same direction: a hole only under even-odd
    // Both outlines wind the same way, so the centre has winding number 2: non-zero, hence inside,
    // but even, hence outside under even-odd.
    EXPECT_TRUE(rings.contains({50, 50}, FillRule::NonZero));
    EXPECT_FALSE(rings.contains({50, 50}, FillRule::EvenOdd));
    EXPECT_TRUE(rings.contains({10, 10}, FillRule::EvenOdd));
    EXPECT_FALSE(rings.contains({150, 50}, FillRule::NonZero));
}

TEST(PathTest, RoundedRectLimitsTheRadiusAndStaysInsideTheRect) {
    const Path p = Path::roundedRect({0, 0, 40, 20}, 50);
    const Rect box = p.pathBoundingBox();
    EXPECT_NEAR(box.width(), 40, 1e-6);
    EXPECT_NEAR(box.height(), 20, 1e-6);
    // A radius of 10, half the height, puts the corner's centre at (10, 10), about 13.4 away from
    // this point.
    EXPECT_FALSE(p.contains({0.5, 0.5}));  // corner cut away
    EXPECT_TRUE(p.contains({20, 10}));
    // A zero radius must give the very elements of a plain rect, with no degenerate curves at the
    // corners.
    EXPECT_EQ(Path::roundedRect({0, 0, 40, 20}, 0), Path::rect({0, 0, 40, 20}));
}

TEST(PathTest, TransformAndAddPath) {
    Path p = Path::rect({0, 0, 1, 1});
    // The scale applies first and the translation after it. The other order would scale the offset
    // too and put the left edge at 20.
    p.applyTransform(AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 0)));
    EXPECT_EQ(p.boundingBox(), Rect(10, 0, 2, 3));
    Path both;
    both.addPath(Path::rect({0, 0, 1, 1}), AffineTransform::translation(5, 5));
    EXPECT_EQ(both.boundingBox(), Rect(5, 5, 1, 1));
}

// ---- Trimming by length (stroke start and end) ----

struct TrimCase {
    const char* name;
    double from, to;
    std::vector<Type> types;
    std::vector<Point> ends;  // end point of every element but closes
};

class PathTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(PathTrimTest, RectangleOfLengthSixty) {
    const TrimCase& c = GetParam();
    const Path rect = Path::rect({0, 0, 10, 20});
    // The closing side counts towards the length: 10 + 20 + 10 + 20. The table's fractions rest on
    // this, 0.25 being 15 units along.
    ASSERT_DOUBLE_EQ(rect.length(), 60);
    const Path part = rect.trimmed(c.from, c.to);
    ASSERT_EQ(typesOf(part), c.types);
    std::size_t k = 0;
    for (const PathElement& e : part.elements()) {
        if (e.type != Type::CloseSubpath) {
            // Guards the index into the expected points; the check after the loop catches expected
            // points that were never reached.
            ASSERT_LT(k, c.ends.size());
            expectPointNear(e.endPoint(), c.ends[k++]);
        }
    }
    EXPECT_EQ(k, c.ends.size());
    EXPECT_NEAR(part.length(), (c.to - c.from) * 60, 1e-9);
}

// For 0.25 to 0.75, 15 units reach (10, 5) on the right side and 45 units reach (0, 15), 5 up the
// closing side. A part that starts elsewhere can't keep the close, which would lead back to its
// own start and not to (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Table, PathTrimTest,
    ::testing::Values(
        TrimCase{"whole_keeps_the_close", 0, 1,
                 {Type::MoveTo, Type::LineTo, Type::LineTo, Type::LineTo, Type::CloseSubpath},
                 {{0, 0}, {10, 0}, {10, 20}, {0, 20}}},
        TrimCase{"first_half", 0, 0.5, {Type::MoveTo, Type::LineTo, Type::LineTo}, {{0, 0}, {10, 0}, {10, 20}}},
        TrimCase{"middle_runs_into_the_closing_side", 0.25, 0.75,
                 {Type::MoveTo, Type::LineTo, Type::LineTo, Type::LineTo}, {{10, 5}, {10, 20}, {0, 20}, {0, 15}}},
        TrimCase{"from_start_to_the_end_leaves_the_close_as_a_line", 0.5, 1,
                 {Type::MoveTo, Type::LineTo, Type::LineTo}, {{10, 20}, {0, 20}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathTest, TrimmingNothingOrBackwardsGivesAnEmptyPath) {
    const Path rect = Path::rect({0, 0, 10, 20});
    EXPECT_TRUE(rect.trimmed(0.5, 0.5).isEmpty());
    EXPECT_TRUE(rect.trimmed(0.7, 0.2).isEmpty());
    EXPECT_TRUE(rect.trimmed(0, 0).isEmpty());
    EXPECT_TRUE(Path().trimmed(0, 0.5).isEmpty());
}

TEST(PathTest, TrimmingKeepsSubpathsApartAndCutsCurvesByLength) {
    Path two;
    two.moveTo({0, 0});
    two.lineTo({10, 0});
    two.moveTo({0, 10});
    two.lineTo({10, 10});
    // The jump between the lines adds no length, so the total is 20. The cuts fall at 5 and 15,
    // halfway along each line, and the second MoveTo must survive or the halves would be joined.
    const Path middle = two.trimmed(0.25, 0.75);
    EXPECT_EQ(typesOf(middle), (std::vector<Type>{Type::MoveTo, Type::LineTo, Type::MoveTo, Type::LineTo}));
    expectPointNear(middle.elements()[0].points[0], {5, 0});
    expectPointNear(middle.elements()[3].points[0], {5, 10});

    // A quarter of a clockwise circle from (maxX, midY) ends at the bottom.
    const Path circle = Path::ellipse({0, 0, 20, 20});
    const Path quarter = circle.trimmed(0, 0.25);
    EXPECT_NEAR(quarter.length(), circle.length() / 4, 1e-3);
    expectPointNear(*quarter.currentPoint(), {10, 20}, 1e-3);
    const Path eighth = circle.trimmed(0, 0.125);
    // An eighth of a turn is 45 degrees, so both coordinates are 10 + 7.071.
    expectPointNear(*eighth.currentPoint(), {10 + 10 / std::sqrt(2.0), 10 + 10 / std::sqrt(2.0)}, 0.02);
}

}  // namespace
}  // namespace kit
