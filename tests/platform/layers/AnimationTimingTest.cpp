/*
 * Checks the arithmetic behind layer animation without a layer or a run loop: timing curves,
 * springs, key paths into animatable values, and the mixing, adding and subtracting of those
 * values. Expected results come from tables, closed formulas or a round trip, such as taking a
 * transform apart and recomposing it. The tests share no state and can run in any order. Computed
 * results are mostly compared within a tolerance, while refusals show up as false or as an empty
 * optional.
 */
#include "platform/layers/AnimatableValueMath.h"
#include "platform/layers/DampedSpring.h"
#include "platform/layers/DecomposedTransform.h"
#include "platform/layers/KeyPath.h"
#include "platform/layers/TimingFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kit {
namespace {


// Only the seven entries listed here take part: the x/y linear part, the z scale and the x/y
// translation. The tolerance absorbs rounding from sines, cosines and decomposition.
void expectTransformNear(const Transform3D& actual, const Transform3D& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.m11, expected.m11, tolerance);
    EXPECT_NEAR(actual.m12, expected.m12, tolerance);
    EXPECT_NEAR(actual.m21, expected.m21, tolerance);
    EXPECT_NEAR(actual.m22, expected.m22, tolerance);
    EXPECT_NEAR(actual.m33, expected.m33, tolerance);
    EXPECT_NEAR(actual.m41, expected.m41, tolerance);
    EXPECT_NEAR(actual.m42, expected.m42, tolerance);
}

// Points of the platform's curves, worked out independently by bisection at high precision.
TEST(AnimationTimingCurves, KnownPointsOfEachCurve) {
    struct Case {
        const char* name;
        TimingFunction curve;
        double values[5];  // at 0.1, 0.25, 0.5, 0.75, 0.9
    };
    // The rows can be checked against each other: ease out is ease in turned round, so 1 −
    // 0.017027 = 0.982973 at the opposite time, and ease in-out mirrors itself in the same way.
    const Case cases[] = {
        {"linear", TimingFunction::linear(), {0.1, 0.25, 0.5, 0.75, 0.9}},
        {"ease in", TimingFunction::easeIn(), {0.017027, 0.093465, 0.315357, 0.621862, 0.839428}},
        {"ease out", TimingFunction::easeOut(), {0.160572, 0.378138, 0.684643, 0.906535, 0.982973}},
        {"ease in-out", TimingFunction::easeInEaseOut(), {0.019722, 0.129162, 0.5, 0.870838, 0.980278}},
        {"default", TimingFunction::defaultCurve(), {0.094796, 0.408511, 0.802403, 0.960459, 0.994316}},
    };
    // Paired with `values` by index, so both lists must keep the same order and length.
    const double times[] = {0.1, 0.25, 0.5, 0.75, 0.9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve.valueAt(0), 0);
        EXPECT_EQ(c.curve.valueAt(1), 1);
        for (int i = 0; i < 5; ++i) {
            // The table is rounded to six decimals, an error of up to 5e-7, so a tighter tolerance
            // could fail on a correct curve.
            EXPECT_NEAR(c.curve.valueAt(times[i]), c.values[i], 1e-6) << "at " << times[i];
        }
    }
}

TEST(AnimationTimingCurves, FlatAndOutOfRangeCurvesStayFunctionsOfTime) {
    // Control points on the ends make x(s) flat there, where Newton's method stalls.
    const TimingFunction flat(1, 0, 0, 1);
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const double value = flat.valueAt(i / 100.0);
        // Time must not run backwards along the curve; the slack of 1e-12 allows for rounding
        // only.
        EXPECT_GE(value, previous - 1e-12);
        previous = value;
    }
    // For this curve x(s) = 3s − 6s² + 4s³, whose slope 3(1 − 2s)² is zero at s = 0.5. The
    // midpoint is thus the hardest to solve, and by symmetry its value is 0.5.
    EXPECT_NEAR(flat.valueAt(0.5), 0.5, 1e-9);
    // Control x beyond 0…1 is clamped; times beyond 0…1 and NaN are clamped too.
    const TimingFunction wild(-3, 0.5, 7, 0.5);
    // With both control x within 0…1, x(s) never turns back, so a time has a single value.
    EXPECT_EQ(wild.x1(), 0);
    EXPECT_EQ(wild.x2(), 1);
    EXPECT_EQ(TimingFunction::easeIn().valueAt(-1), 0);
    EXPECT_EQ(TimingFunction::easeIn().valueAt(2), 1);
    EXPECT_EQ(TimingFunction::easeIn().valueAt(std::nan("")), 0);
    // y beyond 0…1 overshoots, as the platform's curves may.
    EXPECT_GT(TimingFunction(0.5, 1.8, 0.5, 1).valueAt(0.5), 1);
}

TEST(AnimationSpring, UnderDampedOvershootsByThePhysicalAmountAndSettles) {
    // m = 1, k = 100, c = 8: ζ = 0.4, ω = 10. Without initial velocity the first peak is at
    // π/ωd with an overshoot of exp(−ζπ/√(1−ζ²)).
    const DampedSpring spring(1, 100, 8, 0);
    // The ratio is c / (2√(km)) = 8 / (2 · 10).
    EXPECT_DOUBLE_EQ(spring.dampingRatio(), 0.4);
    // The damped frequency is about 9.17 rad/s, which puts the first peak near 0.34 s at a height
    // of about 1.254.
    const double wd = 10 * std::sqrt(1 - 0.16);
    const double overshoot = std::exp(-0.4 * std::numbers::pi / std::sqrt(1 - 0.16));
    EXPECT_NEAR(spring.valueAt(std::numbers::pi / wd), 1 + overshoot, 1e-9);
    EXPECT_EQ(spring.valueAt(0), 0);
    EXPECT_EQ(spring.valueAt(-1), 0);

    // Two seconds cover almost three full swings, so a later swing that left the threshold again
    // would be caught, not just the first moment of rest.
    const double settled = spring.settlingDuration();
    for (double t = settled; t < settled + 2; t += 0.01) {
        EXPECT_LT(std::abs(spring.valueAt(t) - 1), 1e-3) << "at " << t;
    }
    // Just before settling it is still swinging by more than the threshold at some point.
    bool swinging = false;
    // This bounds the duration from above: a far too long one would pass the loop before. Many
    // samples are needed because the spring crosses its end at every half swing and looks settled
    // for an instant there.
    for (double t = settled - 0.3; t < settled; t += 0.001) {
        swinging = swinging || std::abs(spring.valueAt(t) - 1) > 5e-4;
    }
    EXPECT_TRUE(swinging);
}

TEST(AnimationSpring, InitialVelocityIsTheStartingSlope) {
    // With k = 100 and m = 1 critical damping is 2√100 = 20, so the dampings 8, 20 and 40 give
    // ratios of 0.4, 1 and 2. The negative velocity starts away from the end.
    const struct {
        double damping;  // under, critically and over damped with k = 100
        double velocity;
    } cases[] = {{8, 0.5}, {20, 0.5}, {40, 3}, {40, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damping);
        const DampedSpring spring(1, 100, c.damping, c.velocity);
        const double h = 1e-6;
        // The difference quotient is off by about h/2 times the starting acceleration k − c·v. The
        // largest here is 100 + 40 · 2 = 180, an error near 9e-5, well within the tolerance.
        EXPECT_NEAR((spring.valueAt(h) - spring.valueAt(0)) / h, c.velocity, 1e-3);
        EXPECT_NEAR(spring.valueAt(spring.settlingDuration() + 1), 1, 1e-3);
    }
    // Critical and heavier damping never pass the end when starting at rest.
    for (const double damping : {20.0, 60.0}) {
        const DampedSpring spring(1, 100, damping, 0);
        for (double t = 0; t < 3; t += 0.01) {
            EXPECT_LE(spring.valueAt(t), 1 + 1e-12);
        }
    }
}

TEST(AnimationSpring, ViewSpringsSettleAtTheEndOfTheirDuration) {
    for (const double ratio : {0.4, 0.7, 1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The arguments are the duration, the damping ratio and the initial velocity, as the
        // checks below read them back. The ratios cover under, critical and over damping.
        const DampedSpring spring = DampedSpring::settlingIn(0.5, ratio, 0.5);
        EXPECT_NEAR(spring.settlingDuration(), 0.5, 1e-3);
        EXPECT_NEAR(spring.dampingRatio(), ratio, 1e-9);
        EXPECT_NEAR(spring.initialVelocity(), 0.5, 1e-12);
    }
    // The sign-in field's spring (0.5 s, damping 0.4, velocity 0.5) swings past its end.
    const DampedSpring bouncy = DampedSpring::settlingIn(0.5, 0.4, 0.5);
    double peak = 0;
    for (double t = 0; t <= 0.5; t += 0.001) {
        peak = std::max(peak, bouncy.valueAt(t));
    }
    // A ratio of 0.4 overshoots by about 25% from rest whatever the stiffness, and a starting
    // velocity towards the end adds to that, so 1.2 leaves a margin for sampling in milliseconds.
    EXPECT_GT(peak, 1.2);
    EXPECT_NEAR(bouncy.valueAt(0.5), 1, 1e-3);
}

TEST(AnimationKeyPaths, PartsReadAndWriteTheirValue) {
    // Scaling comes first, so the translation stays (5, 7); the other order would scale it to (10,
    // 14).
    const Transform3D scaled = Transform3D::scale(2, 2, 1).concat(Transform3D::translation(5, 7));
    struct Case {
        const char* path;
        AnimatableValue whole;
        AnimatableValue part;      // what reading gives
        AnimatableValue written;   // written back as this part...
        AnimatableValue result;    // ...gives this whole value
    };
    const Case cases[] = {
        {"position.x", Point{1, 2}, 1.0, 9.0, Point{9, 2}},
        {"position.y", Point{1, 2}, 2.0, 9.0, Point{1, 9}},
        {"shadowOffset.height", Size{3, 4}, 4.0, 1.0, Size{3, 1}},
        {"bounds.size", Rect{1, 2, 3, 4}, Size{3, 4}, Size{5, 6}, Rect{1, 2, 5, 6}},
        {"bounds.origin.y", Rect{1, 2, 3, 4}, 2.0, 0.0, Rect{1, 0, 3, 4}},
        {"bounds.size.width", Rect{1, 2, 3, 4}, 3.0, 8.0, Rect{1, 2, 8, 4}},
        {"transform.translation.x", scaled, 5.0, -1.0,
         Transform3D::scale(2, 2, 1).concat(Transform3D::translation(-1, 7))},
        {"transform.translation", scaled, Size{5, 7}, Size{0, 0}, Transform3D::scale(2, 2, 1)},
        {"transform.scale", scaled, 2.0, 1.0, Transform3D::translation(5, 7)},
        {"transform.scale.y", scaled, 2.0, 3.0, Transform3D::scale(2, 3, 1).concat(Transform3D::translation(5, 7))},
        // A rotation written over a scale keeps the scale: scale first, then turn.
        {"transform.rotation.z", scaled, 0.0, std::numbers::pi / 2,
         Transform3D::scale(2, 2, 1).concat(Transform3D::rotationZ(std::numbers::pi / 2)).concat(Transform3D::translation(5, 7))},
        {"transform.rotation", Transform3D::rotationZ(0.5), 0.5, 0.25, Transform3D::rotationZ(0.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const KeyPath path(c.path);
        ASSERT_TRUE(path.isValid());
        const auto part = path.read(c.whole);
        ASSERT_TRUE(part.has_value());
        // Numbers may come out of a decomposition and are compared loosely; other kinds must match
        // exactly. A table row whose `part` is not a number would make std::get throw here.
        if (const auto* number = std::get_if<double>(&*part)) {
            EXPECT_NEAR(*number, std::get<double>(c.part), 1e-12);
        } else {
            EXPECT_EQ(*part, c.part);
        }
        // Writing changes the value in place, so it works on a copy of the table's entry.
        AnimatableValue whole = c.whole;
        ASSERT_TRUE(path.write(whole, c.written));
        if (const auto* transform = std::get_if<Transform3D>(&whole)) {
            expectTransformNear(*transform, std::get<Transform3D>(c.result));
        } else {
            EXPECT_EQ(whole, c.result);
        }
    }
}

TEST(AnimationKeyPaths, MismatchesAreRefusedWithoutChange) {
    // The key is the first component alone, naming the property that holds the whole value.
    EXPECT_EQ(KeyPath("transform.rotation.z").key(), "transform");
    EXPECT_FALSE(KeyPath("position.z").isValid());
    EXPECT_FALSE(KeyPath(".x").isValid());
    EXPECT_FALSE(KeyPath("").isValid());

    AnimatableValue point = Point{1, 2};
    // A width belongs to a size, so reading it from a point gives nothing.
    EXPECT_FALSE(KeyPath("position.width").read(point).has_value());
    EXPECT_FALSE(KeyPath("position.x").write(point, Point{3, 3}));  // a point into a number
    EXPECT_FALSE(KeyPath("position").write(point, 3.0));            // another kind altogether
    // Neither refused write may have touched the point, not even in part.
    EXPECT_EQ(point, AnimatableValue(Point{1, 2}));

    // Perspective cannot be taken apart into parts.
    Transform3D perspective;
    // A nonzero m34 makes the transform a perspective one; −0.002 is −1/500, an eye 500 units
    // away.
    perspective.m34 = -0.002;
    AnimatableValue transform = perspective;
    EXPECT_FALSE(KeyPath("transform.scale").read(transform).has_value());
    EXPECT_FALSE(KeyPath("transform.rotation.z").write(transform, 1.0));
}

TEST(AnimationValues, TransformsTurnTheShortWayAndNeverCollapse) {
    // A quarter of the way from a turn of π/4 to 5π/4 is a turn of π/4 ∓ π/4, at full size.
    const auto quarter = interpolateValues(Transform3D::rotationZ(std::numbers::pi / 4), Transform3D::rotationZ(5 * std::numbers::pi / 4), 0.5);
    ASSERT_TRUE(quarter.has_value());
    const auto d = DecomposedTransform::of(std::get<Transform3D>(*quarter));
    ASSERT_TRUE(d.has_value());
    // Halfway between turns that lie π apart is a quarter turn from the start, and both ways round
    // are equally short: 3π/4 and −π/4 both pass. The remainder removes whole turns before
    // comparing.
    EXPECT_NEAR(std::abs(std::remainder(d->rotation - std::numbers::pi / 4, 2 * std::numbers::pi)), std::numbers::pi / 2, 1e-9);
    // Mixing the matrices entry by entry would give zero here, since turns π apart are each
    // other's negatives. Full scale shows that the angle was mixed instead.
    EXPECT_NEAR(d->scaleX, 1, 1e-9);
    EXPECT_NEAR(d->scaleY, 1, 1e-9);

    // Decomposition round trips with shear, mirroring and a collapsed axis.
    const Transform3D samples[] = {
        Transform3D::scale(2, 3).concat(Transform3D::rotationZ(1)).concat(Transform3D::translation(4, -5, 6)),
        Transform3D::fromAffine({1, 0, 0.5, 1, 0, 0}),
        Transform3D::scale(-1, 1),
        Transform3D::scale(0, 2),
        Transform3D::scale(1, 1, 3),
    };
    // The recomposed matrix is compared rather than the parts, because parts are not unique: a
    // mirrored x equals a mirrored y with a half turn. The zero scale must survive without a
    // division by zero.
    for (const Transform3D& t : samples) {
        const auto parts = DecomposedTransform::of(t);
        ASSERT_TRUE(parts.has_value());
        expectTransformNear(parts->recompose(), t);
    }
}

TEST(AnimationValues, ArithmeticOfEachKind) {
    EXPECT_EQ(*interpolateValues(1.0, 3.0, 0.25), AnimatableValue(1.5));
    EXPECT_EQ(*interpolateValues(Rect{0, 0, 10, 10}, Rect{10, 20, 30, 40}, 0.5), AnimatableValue(Rect{5, 10, 20, 25}));
    // Colours keep within 0…1 when a spring overshoots.
    EXPECT_EQ(*interpolateValues(Color::black(), Color::white(), 1.5), AnimatableValue(Color::white()));
    // Values of different kinds have no way between them, so the result is empty rather than
    // converted.
    EXPECT_FALSE(interpolateValues(1.0, Point{1, 1}, 0.5).has_value());

    EXPECT_EQ(*addValues(Point{1, 2}, Point{3, 4}), AnimatableValue(Point{4, 6}));
    EXPECT_EQ(*subtractValues(Size{5, 5}, Size{1, 2}), AnimatableValue(Size{4, 3}));
    const Transform3D base = Transform3D::translation(10, 0);
    const Transform3D delta = Transform3D::scale(2, 2);
    const auto sum = addValues(base, delta);
    ASSERT_TRUE(sum.has_value());
    // For transforms, subtracting must undo adding: taking the same delta off the sum gives the
    // base back.
    expectTransformNear(std::get<Transform3D>(*subtractValues(*sum, delta)), base);
    // A transform scaled to zero has no inverse, so it cannot be taken off.
    EXPECT_FALSE(subtractValues(base, Transform3D::scale(0, 0)).has_value());
}

}  // namespace
}  // namespace kit
