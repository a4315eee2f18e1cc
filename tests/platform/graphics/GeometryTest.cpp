/*
 * Checks the arithmetic of rectangles, 2D affine transforms and 3D transforms without drawing
 * anything. Results built from small whole numbers are compared exactly, while mapped points and
 * inverses go through the expectNear helpers and their 1e-9 tolerance. Two tables drive the
 * rectangle pairs and the affine mappings, so a further case is one more row. The 3D tests build
 * on the affine ones: a flat 3D transform is held against the affine transform made by the same
 * chain of calls.
 */
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Transform3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

namespace kit {

// Declared in kit rather than in the unnamed namespace below, so that argument-dependent lookup
// finds it when GoogleTest prints a failed comparison. It shows the stored origin and size, so a
// negative width appears as it was given, not standardized.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

namespace {

constexpr double kPi = std::numbers::pi;

// Both checks are non-fatal, so a failure reports x and y together. The tolerance is needed
// because kPi is rounded: the cosine of kPi / 2 comes out near 6e-17, not 0.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << actual << " vs " << expected;
}

void expectNear(const AffineTransform& actual, const AffineTransform& expected) {
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.c, expected.c, 1e-9);
    EXPECT_NEAR(actual.d, expected.d, 1e-9);
    EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
    EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
}

// ---- Rect ----

static_assert(Rect(10, 20, 30, 40).maxX() == 40);
// The middle is 20 + 40 / 2 = 40.
static_assert(Rect(10, 20, 30, 40).midY() == 40);
// Null and zero are both empty, but just one of them is null, so isEmpty() can't stand in for
// isNull().
static_assert(Rect::null().isNull() && Rect::null().isEmpty());
static_assert(!Rect::zero().isNull() && Rect::zero().isEmpty());

TEST(RectTest, EdgesReadTheStandardizedRectangle) {
    // A width of -30 from x = 10 spans -20 to 10, so the middle is (-20 + 10) / 2 = -5 and the
    // width reads as 30.
    const Rect negative(10, 20, -30, -40);
    EXPECT_EQ(negative.minX(), -20);
    EXPECT_EQ(negative.maxX(), 10);
    EXPECT_EQ(negative.minY(), -20);
    EXPECT_EQ(negative.maxY(), 20);
    EXPECT_EQ(negative.midX(), -5);
    EXPECT_EQ(negative.width(), 30);
    EXPECT_EQ(negative.standardized(), Rect(-20, -20, 30, 40));
}

struct BinaryCase {
    const char* name;
    Rect a;
    Rect b;
    // Expected for both orders of the operands, since a union must not depend on which rectangle
    // is the receiver.
    Rect unionRect;
    Rect intersection;
    // Kept apart from the intersection because the two can disagree: rectangles that share an edge
    // have a zero-width intersection that is not null, yet they do not count as intersecting.
    bool intersects;
};

class RectBinaryTest : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(RectBinaryTest, UnionAndIntersection) {
    const BinaryCase& c = GetParam();
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
    EXPECT_EQ(c.a.intersection(c.b), c.intersection);
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
}

// The null row shows the two roles of the null rectangle: a union leaves the other operand as it
// is, while an intersection gives null.
INSTANTIATE_TEST_SUITE_P(
    Table, RectBinaryTest,
    ::testing::Values(
        BinaryCase{"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}, true},
        BinaryCase{"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, true},
        BinaryCase{"apart", {0, 0, 10, 10}, {20, 0, 5, 5}, {0, 0, 25, 10}, Rect::null(), false},
        BinaryCase{"touching", {0, 0, 10, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}, {10, 0, 0, 10}, false},
        BinaryCase{"negative size", {10, 10, -10, -10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}, true},
        BinaryCase{"with null", {1, 2, 3, 4}, Rect::null(), {1, 2, 3, 4}, Rect::null(), false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "negative size" has to become "negative_size".
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(RectTest, ContainsIsHalfOpen) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point{0, 0}));
    // The minimum edges belong to the rectangle and the maximum edges do not, so of two rectangles
    // side by side just one contains a point on their common edge.
    EXPECT_TRUE(r.contains(Point{9.999, 9.999}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_FALSE(r.contains(Point{5, 10}));
    EXPECT_FALSE(r.contains(Point{-0.001, 5}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
    // Containing a rectangle is not half-open: one of equal size fits. The next one reaches x = 5
    // + 10 = 15 and does not.
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(r.contains(Rect(5, 5, 10, 1)));
}

TEST(RectTest, InsetOffsetAndEdgeInsets) {
    // Each inset counts on both sides: 10 - 2 * 2 = 6 wide and 20 - 2 * 3 = 14 high.
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(2, 3), Rect(2, 3, 6, 14));
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(-2, -3), Rect(-2, -3, 14, 26));
    // 10 - 2 * 6 would leave a width of -2. The result is null, not a negative size that would
    // standardize back into a real area.
    EXPECT_TRUE(Rect(0, 0, 10, 20).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(10, 20), Rect(11, 22, 3, 4));
    EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
    // The insets run top, left, bottom, right: the origin moves to (2, 1), and the size becomes
    // 100 - 2 - 4 = 94 by 50 - 1 - 3 = 46.
    EXPECT_EQ(Rect(0, 0, 100, 50).inset(EdgeInsets(1, 2, 3, 4)), Rect(2, 1, 94, 46));
}

// ---- AffineTransform ----

TEST(AffineTransformTest, RotationTurnsClockwiseOnScreen) {
    // With y down, +x rotated by +π/2 points down the screen.
    expectNear(AffineTransform::rotation(kPi / 2).apply(Point{1, 0}), Point{0, 1});
}

struct TransformCase {
    const char* name;
    AffineTransform transform;
    Point in;
    Point out;
};

class AffineApplyTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(AffineApplyTest, MapsPointAndInverseMapsBack) {
    const TransformCase& c = GetParam();
    expectNear(c.transform.apply(c.in), c.out);
    const auto inverse = c.transform.inverted();
    // Fatal, because the next lines dereference the optional.
    ASSERT_TRUE(inverse.has_value());
    expectNear(inverse->apply(c.out), c.in);
    expectNear(c.transform.concat(*inverse), AffineTransform::identity());
}

// In the rotation row (1, 0) turns to (-1, 0) before the move to (9, 10). In the flip row y = 5
// becomes -5 and then 15, the usual way to turn a 20-point-high area upside down.
INSTANTIATE_TEST_SUITE_P(
    Table, AffineApplyTest,
    ::testing::Values(
        TransformCase{"translate", AffineTransform::translation(5, -3), {1, 1}, {6, -2}},
        TransformCase{"scale", AffineTransform::scale(2, 3), {1, 1}, {2, 3}},
        // translated() puts the translation first: scale(2) of (1+5, 1) .
        TransformCase{"scale_then_local_translate", AffineTransform::scale(2, 2).translated(5, 0), {1, 1}, {12, 2}},
        // concat applies the receiver first: scale, then move.
        TransformCase{"concat_order", AffineTransform::scale(2, 2).concat(AffineTransform::translation(5, 0)),
                      {1, 1}, {7, 2}},
        TransformCase{"rotate_about_local_origin", AffineTransform::translation(10, 10).rotated(kPi),
                      {1, 0}, {9, 10}},
        TransformCase{"flip", AffineTransform::scale(1, -1).concat(AffineTransform::translation(0, 20)),
                      {3, 5}, {3, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AffineTransformTest, SingularTransformsHaveNoInverse) {
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted().has_value());
    // The rows are multiples of each other: 1 * 4 - 2 * 2 = 0. No entry is zero, so looking for a
    // zero scale would miss it.
    EXPECT_FALSE(AffineTransform(1, 2, 2, 4, 0, 0).inverted().has_value());
    // A NaN determinant is not equal to 0, so a plain comparison with zero would let it through.
    EXPECT_FALSE(AffineTransform::scale(NAN, 1).inverted().has_value());
}

TEST(AffineTransformTest, RectMapsToBoundingBoxOfCorners) {
    const Rect r(0, 0, 10, 20);
    EXPECT_EQ(AffineTransform::translation(1, 2).apply(r), Rect(1, 2, 10, 20));
    // A quarter turn takes (x, y) to (-y, x), so the corner (10, 20) lands on (-20, 10): the box
    // spans x from -20 to 0, and its height is the old width.
    const Rect rotated = AffineTransform::rotation(kPi / 2).apply(r);
    EXPECT_NEAR(rotated.minX(), -20, 1e-9);
    EXPECT_NEAR(rotated.maxX(), 0, 1e-9);
    EXPECT_NEAR(rotated.height(), 10, 1e-9);
    EXPECT_TRUE(AffineTransform::scale(2, 2).apply(Rect::null()).isNull());
    // Sizes ignore the translation.
    EXPECT_EQ(AffineTransform::translation(9, 9).scaled(2, 3).apply(Size{1, 1}), Size(2, 3));
}

// ---- Transform3D ----

TEST(Transform3DTest, FlatTransformsMatchTheirAffineCounterparts) {
    // Both chains must use the same calls in the same order, as these transforms do not commute.
    const Transform3D t = Transform3D::scale(2, 3).rotatedZ(kPi / 6).translated(4, 5);
    const AffineTransform a = AffineTransform::scale(2, 3).rotated(kPi / 6).translated(4, 5);
    ASSERT_TRUE(t.isAffine());
    expectNear(t.affine(), a);
    expectNear(t.apply(Point{1, 2}), a.apply(Point{1, 2}));
    // Exact on purpose: going to 3D and back must not alter a single value, even with the rounded
    // entries of a rotation.
    EXPECT_EQ(Transform3D::fromAffine(a).affine(), a);
}

TEST(Transform3DTest, ScaleInZAndPerspectiveAreNotAffine) {
    // A z scale of 1 leaves the transform flat however x and y are scaled.
    EXPECT_TRUE(Transform3D::scale(0.8, 0.8, 1).isAffine());
    EXPECT_FALSE(Transform3D::scale(1, 1, 2).isAffine());
    Transform3D perspective;
    perspective.m34 = -1.0 / 500;
    EXPECT_FALSE(perspective.isAffine());
}

TEST(Transform3DTest, ConcatAppliesReceiverFirstAndInverseUndoesIt) {
    // (1, 0) turns to (0, 1) and then moves to (10, 1). In the opposite order it would move to
    // (11, 0) and turn to (0, 11).
    const Transform3D t = Transform3D::rotationZ(kPi / 2).concat(Transform3D::translation(10, 0));
    expectNear(t.apply(Point{1, 0}), Point{10, 1});
    const auto inverse = t.inverted();
    ASSERT_TRUE(inverse.has_value());
    expectNear(inverse->apply(Point{10, 1}), Point{1, 0});
    expectNear(t.concat(*inverse).affine(), AffineTransform::identity());
    EXPECT_FALSE(Transform3D::scale(0, 1).inverted().has_value());
    EXPECT_TRUE(Transform3D::identity().isIdentity());
}

}  // namespace
}  // namespace kit
