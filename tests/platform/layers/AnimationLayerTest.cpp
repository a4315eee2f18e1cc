/*
 * Checks how layers animate: which value shows at a given moment, which animations stay on a
 * layer, what delegates hear and when the engine goes quiet. Tests add an animation, move the
 * runtime's manual clock with runFor(), and read the result in two ways: presentationValueForKey()
 * gives the value for the current time, and the presented getters give what was last drawn. The
 * model value is a third thing, which explicit animations leave alone. The engine is shared, so
 * its running state covers display links as well as animations. A second fixture adds a
 * compositor, because implicit animations need a layer that has already been on the screen.
 */
#include "platform/layers/AnimationDelegate.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/DecomposedTransform.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"
#include "tests/platform/layers/LayerOwner.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kit {
namespace {

constexpr double pi = std::numbers::pi;

// Records what an animation delegate hears, in order.
class Recorder : public AnimationDelegate {
public:
    void animationDidStart(const Animation& animation) override { events.push_back(name(animation) + " start"); }
    void animationDidStop(const Animation& animation, bool finished) override {
        events.push_back(name(animation) + (finished ? " finished" : " stopped"));
    }
    std::vector<std::string> events;

private:
    // Names a property animation by its key path. A group has none, so the cast yields null and it
    // is logged as "group".
    static std::string name(const Animation& animation) {
        const auto* property = dynamic_cast<const PropertyAnimation*>(&animation);
        return property ? property->keyPath() : "group";
    }
};

// A layer at (0, 0, 100, 100) under the test runtime's manual clock.
class AnimationLayers : public zova::test::RuntimeTest {
protected:
    AnimationLayers() { layer->setFrame({0, 0, 100, 100}); }

    // The key must have a value and that value must be a double: std::get throws for another kind,
    // so a wrong kind fails the test instead of reading as a number.
    double shown(const char* keyPath) const { return std::get<double>(*layer->presentationValueForKey(keyPath)); }
    Point shownPosition() const { return std::get<Point>(*layer->presentationValueForKey("position")); }
    double shownRotation() const { return shown("transform.rotation.z"); }

    // Sets just the ends that are given, so the animation has to find the missing ones by itself.
    // No timing function is set, and the tests rely on the even pace this gives: half the time is
    // half the way.
    static BasicAnimation opacity(std::optional<double> from, std::optional<double> to, std::optional<double> by,
                                  double duration = 1) {
        BasicAnimation animation("opacity");
        if (from) animation.setFromValue(*from);
        if (to) animation.setToValue(*to);
        if (by) animation.setByValue(*by);
        animation.setDuration(duration);
        return animation;
    }

    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AnimationLayers, FromToAndByAreReadAsThePlatformReadsThem) {
    struct Case {
        const char* name;
        std::optional<double> from, to, by;
        // With the model at 0.2, "from only" runs 1 to 0.2 and passes 0.6, "to only" runs 0.2 to 1
        // and also passes 0.6, and "by only" runs 0.2 to 0.6 and passes 0.4. "To and by" starts at
        // 1 - 0.5, so it passes 0.75.
        double halfway;  // with the model at 0.2
    };
    const Case cases[] = {
        {"from and to", 0, 1, {}, 0.5},
        {"from and by", 0, {}, 0.5, 0.25},
        {"to and by", {}, 1, 0.5, 0.75},
        {"from only: to the model", 1, {}, {}, 0.6},
        {"to only: from the model", {}, 1, {}, 0.6},
        {"by only: from the model, that far", {}, {}, 0.4, 0.4},
    };
    layer->setOpacity(0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->addAnimation(opacity(c.from, c.to, c.by), "fade");
        env_.runFor(0.5);
        EXPECT_NEAR(shown("opacity"), c.halfway, 1e-9);
        EXPECT_NEAR(layer->presentedOpacity(), c.halfway, 1e-9);  // what the frame drew
        EXPECT_DOUBLE_EQ(layer->opacity(), 0.2);
        // This completes the one-second duration. The finished animation leaves the layer, which
        // frees the key for the next case and lets the model value show again.
        env_.runFor(0.5);
        EXPECT_TRUE(layer->animationKeys().empty());
        EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 0.2);
    }
}

TEST_F(AnimationLayers, ValuesOfMismatchedKindsShowNothing) {
    // Points cannot drive a numeric property, and the second key path names no property. Both adds
    // are tolerated, and the layer goes on showing its model opacity of 1.
    BasicAnimation wrong("opacity");
    wrong.setFromValue(Point{0, 0});
    wrong.setToValue(Point{1, 1});
    layer->addAnimation(wrong, "wrong");
    BasicAnimation unknown("noSuchKey.x");
    unknown.setToValue(1.0);
    layer->addAnimation(unknown, "unknown");
    env_.runFor(0.1);
    EXPECT_DOUBLE_EQ(shown("opacity"), 1);
    EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 1);
}

TEST_F(AnimationLayers, FillModesDecideWhatShowsBeforeAndAfter) {
    struct Case {
        FillMode mode;
        double before, after;  // model 0.2, animation 0 → 1
    };
    const Case cases[] = {
        {FillMode::Removed, 0.2, 0.2},
        {FillMode::Backwards, 0, 0.2},
        {FillMode::Forwards, 0.2, 1},
        {FillMode::Both, 0, 1},
    };
    layer->setOpacity(0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        BasicAnimation animation = opacity(0, 1, {});
        // Starting half a second late opens a "before" phase. The samples fall at 0.25 s
        // (waiting), 1 s (half a second into the run) and 2 s (half a second past the end at 1.5
        // s).
        animation.setBeginTime(AnimationEngine::shared().currentMediaTime() + 0.5);
        animation.setFillMode(c.mode);
        // Without this the animation would leave the layer at its end, and Forwards and Both would
        // have nothing left to hold.
        animation.setRemovedOnCompletion(false);
        layer->addAnimation(animation, "fade");
        env_.runFor(0.25);
        EXPECT_NEAR(shown("opacity"), c.before, 1e-9);
        env_.runFor(0.75);  // half way
        EXPECT_NEAR(shown("opacity"), 0.5, 1e-9);
        env_.runFor(1);
        EXPECT_NEAR(shown("opacity"), c.after, 1e-9);
        EXPECT_NEAR(layer->presentedOpacity(), c.after, 1e-9);
        // An animation kept past its end has to be taken off by hand, or it would still be there
        // when the next case starts.
        layer->removeAnimationForKey("fade");
        env_.runUntilIdle();
    }
}

// The loading square's turn: half a circle in 0.75 s, a rest of 0.75 s, again and again.
TEST_F(AnimationLayers, KeyFramesRepeatForeverUntilRemoved) {
    KeyframeAnimation turn("transform");
    turn.setValues({Transform3D::rotationZ(pi / 4), Transform3D::rotationZ(5 * pi / 4),
                    Transform3D::rotationZ(5 * pi / 4), Transform3D::rotationZ(pi / 4)});
    // Each time is a fraction of 1.5 s: the turn takes the first 0.75 s and equal values hold the
    // angle for the rest. The last two times coincide, so the jump back to the start takes no time
    // and each cycle begins at π/4 again.
    turn.setKeyTimes({0, 0.5, 1, 1});
    turn.setDuration(1.5);
    turn.setRepeatCount(Animation::kRepeatForever);
    turn.setTimingFunction(TimingFunction::linear());
    layer->addAnimation(turn, "ratate");

    // Half a turn between two matrices can be read as going either way round, and angles may
    // differ by whole circles. remainder() brings the difference into -π to π and abs() drops the
    // direction, so either reading passes.
    const auto angleFromStart = [this] { return std::abs(std::remainder(shownRotation() - pi / 4, 2 * pi)); };
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        env_.runFor(0.375);
        EXPECT_NEAR(angleFromStart(), pi / 2, 1e-9);
        env_.runFor(0.375);
        EXPECT_NEAR(angleFromStart(), pi, 1e-9);
        env_.runFor(0.5);
        EXPECT_NEAR(angleFromStart(), pi, 1e-9);  // resting
        env_.runFor(0.25);
    }
    // Four hundred further cycles: an endless repeat must neither run out nor be taken off.
    env_.runFor(600);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"ratate"});
    EXPECT_TRUE(AnimationEngine::shared().isRunning());

    layer->removeAnimationForKey("ratate");
    env_.runUntilIdle();
    EXPECT_TRUE(layer->presentedTransform().isIdentity());
    EXPECT_FALSE(AnimationEngine::shared().isRunning());
    EXPECT_FALSE(env_.loop().nextDeadline().has_value());  // nothing left to wake the loop
}

TEST_F(AnimationLayers, RepeatsAndAutoreversesCountWholeAndPartIterations) {
    BasicAnimation animation = opacity(0, 1, {});
    animation.setAutoreverses(true);
    animation.setRepeatCount(1.5);  // there, back, there again: 3 s
    animation.setRemovedOnCompletion(false);
    animation.setFillMode(FillMode::Forwards);
    layer->addAnimation(animation, "pulse");
    // One iteration there and back lasts 2 s, so the samples rise to 1 at 1 s, fall to 0 at 2 s
    // and rise to 1 at 3 s, where the count of 1.5 ends. The last sample, at 3.5 s, shows the end
    // value held by the fill mode.
    const double expected[] = {0.5, 1, 0.5, 0, 0.5, 1, 1};  // every half second
    for (const double value : expected) {
        env_.runFor(0.5);
        EXPECT_NEAR(shown("opacity"), value, 1e-9);
    }
}

// The path menu's item turn: π until 0.4 of the time, back to 0 by 0.5.
TEST_F(AnimationLayers, KeyFrameValuesBetweenKeyTimes) {
    KeyframeAnimation spin("transform.rotation.z");
    spin.setValues({pi, 0.0});
    spin.setKeyTimes({0.4, 0.5});
    spin.setDuration(0.5);
    layer->addAnimation(spin, "spin");
    // This is 0.2 of the time, before the first key time, so the first value shows. The last
    // sample, at 0.6, lies after the last key time and shows the last value.
    env_.runFor(0.1);
    EXPECT_NEAR(shownRotation(), pi, 1e-9);
    env_.runFor(0.125);  // 0.45 of the time: half way between the key times
    EXPECT_NEAR(shownRotation(), pi / 2, 1e-9);
    env_.runFor(0.075);
    EXPECT_NEAR(shownRotation(), 0, 1e-9);

    // Per-segment pacing, and key times that do not match the values are ignored.
    KeyframeAnimation paced("opacity");
    paced.setValues({0.0, 1.0, 0.0});
    paced.setTimingFunctions({TimingFunction::easeIn(), TimingFunction::linear()});
    // Two times for three values do not match, so the values are spread evenly at 0, 0.5 and 1.
    // The second sample, at 0.75 s, is then the middle of the second segment, which runs evenly
    // from 1 to 0.
    paced.setKeyTimes({0, 1});
    paced.setDuration(1);
    layer->addAnimation(paced, "paced");
    env_.runFor(0.25);
    EXPECT_NEAR(shown("opacity"), 0.315357, 1e-6);  // ease-in at the middle of the first half
    env_.runFor(0.5);
    EXPECT_NEAR(shown("opacity"), 0.5, 1e-9);
}

TEST_F(AnimationLayers, KeyFramePathTakesItsPointsInTurnAndFollowsCurves) {
    Path path;
    path.moveTo({0, 0});
    path.lineTo({30, 0});
    path.lineTo({30, 30});
    // The first point is the control point and the second the end. Half way along, x is 30/4 = 7.5
    // and y is 30/4 + 30/2 + 60/4 = 37.5.
    path.quadCurveTo({0, 30}, {0, 60});
    KeyframeAnimation along("position");
    along.setPath(path);
    // Three segments share the time equally whatever their length, one second each, so the corners
    // are reached at 1 s and 2 s.
    along.setDuration(3);
    layer->addAnimation(along, "along");
    struct Step {
        double advance;
        Point expected;
    };
    const Step steps[] = {{0.5, {15, 0}}, {0.5, {30, 0}}, {1, {30, 30}}, {0.5, {7.5, 37.5}}};
    for (const Step& step : steps) {
        env_.runFor(step.advance);
        EXPECT_NEAR(shownPosition().x, step.expected.x, 1e-9);
        EXPECT_NEAR(shownPosition().y, step.expected.y, 1e-9);
    }
}

// The path menu's fly-out: a group of a path, a scale and a turn, held at its end.
TEST_F(AnimationLayers, GroupWithFillForwardsHoldsItsEnd) {
    const Point start{50, 50};
    const Point far{50, -90};
    const Point near{50, -60};
    const Point end{50, -70};
    Path path;
    path.moveTo(start);
    path.lineTo(far);
    path.lineTo(near);
    path.lineTo(end);
    auto position = std::make_shared<KeyframeAnimation>("position");
    position->setPath(path);
    position->setDuration(0.5);
    auto scale = std::make_shared<KeyframeAnimation>("transform");
    // One value with two key times: the times do not match and are ignored, and the scale stays at
    // 0.8 throughout.
    scale->setValues({Transform3D::scale(0.8, 0.8, 1)});
    scale->setKeyTimes({0.8, 0.9});
    scale->setDuration(0.5);
    auto turn = std::make_shared<KeyframeAnimation>("transform.rotation.z");
    turn->setValues({pi, 0.0});
    turn->setKeyTimes({0.4, 0.5});
    turn->setDuration(0.5);
    AnimationGroup group;
    // The order matters: the turn comes after the scale and changes the rotation of the transform
    // the scale has produced. Placed before it, the turn would be overwritten by a whole
    // transform.
    group.setAnimations({position, scale, turn});
    group.setDuration(0.5);
    group.setFillMode(FillMode::Forwards);
    group.setTimingFunction(TimingFunction::easeIn());
    group.setRemovedOnCompletion(false);
    group.setDelegate(recorder);
    layer->addAnimation(group, "Expand");
    layer->setPosition(end);  // the model goes to the end at once

    // Mid-way: the turn sits on top of the scale.
    env_.runFor(0.3);
    const auto parts = DecomposedTransform::of(std::get<Transform3D>(*layer->presentationValueForKey("transform")));
    ASSERT_TRUE(parts.has_value());
    EXPECT_NEAR(parts->scaleX, 0.8, 1e-9);
    EXPECT_GT(parts->rotation, 0);
    EXPECT_EQ(layer->position(), end);

    env_.runFor(1);
    EXPECT_NEAR(shownPosition().y, end.y, 1e-9);
    EXPECT_NEAR(shown("transform.scale"), 0.8, 1e-9);
    EXPECT_NEAR(shownRotation(), 0, 1e-9);
    EXPECT_NEAR(layer->presentedTransform().m11, 0.8, 1e-9);  // drawn so, too
    // An animation kept on the layer still reports its finish, once, when its time is up.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"group start", "group finished"}));

    // Removed on completion (the default), the layer shows its model values again.
    group.setRemovedOnCompletion(true);
    layer->addAnimation(group, "Expand");
    env_.runFor(0.6);
    EXPECT_TRUE(layer->presentedTransform().isIdentity());
    EXPECT_EQ(layer->presentedPosition(), end);
}

TEST_F(AnimationLayers, DelegatesHearEachStartAndStopOnceAndNeverInsideAddOrRemove) {
    BasicAnimation first = opacity(0, 1, {});
    first.setDelegate(recorder);
    layer->addAnimation(first, "fade");
    // Adding does not call the delegate: the start is heard when the loop runs. The same holds for
    // the stop below, which is still absent right after the first animation is replaced.
    EXPECT_TRUE(recorder->events.empty());
    env_.runFor(0.2);

    BasicAnimation second = opacity(1, 0, {});
    second.setKeyPath("opacity");
    second.setDelegate(recorder);
    layer->addAnimation(second, "fade");  // replaces the first
    EXPECT_EQ(recorder->events, std::vector<std::string>{"opacity start"});
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
    env_.runFor(2);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"opacity start", "opacity stopped", "opacity start",
                                                          "opacity finished"}));

    recorder->events.clear();
    // The same animation is added twice, once with a key and once without, and each copy reports
    // for itself. Removing by key stops one, and removeAllAnimations() is what reaches the other.
    // That makes two starts and two stops.
    layer->addAnimation(first, "fade");
    layer->addAnimation(first);  // no key: it runs, but no key reaches it
    env_.runFor(0.1);
    layer->removeAnimationForKey("fade");
    env_.runUntilIdle();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"opacity start", "opacity start", "opacity stopped"}));
    layer->removeAllAnimations();
    env_.runUntilIdle();
    EXPECT_EQ(recorder->events.back(), "opacity stopped");
    EXPECT_EQ(recorder->events.size(), 4u);
    EXPECT_FALSE(AnimationEngine::shared().hasAnimations(*layer));
}

TEST_F(AnimationLayers, TheLayerKeepsACopyOfWhatWasAdded) {
    BasicAnimation animation = opacity(0, 1, {}, 0);  // a duration of 0 takes the transaction's
    layer->addAnimation(animation, "fade");
    // Changes the caller's object after the add. The layer's copy must still run to 1, and it must
    // also carry the duration that was filled in for the 0.
    animation.setToValue(0.0);
    ASSERT_TRUE(layer->animationForKey("fade"));
    const auto* added = dynamic_cast<const BasicAnimation*>(layer->animationForKey("fade").get());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->toValue(), AnimatableValue(1.0));
    EXPECT_DOUBLE_EQ(added->duration(), Transaction::kDefaultAnimationDuration);

    // The duration is read when the animation is added, so the add must fall between begin() and
    // commit() to get the 2 s.
    Transaction::begin();
    Transaction::setAnimationDuration(2);
    layer->addAnimation(animation, "slow");
    Transaction::commit();
    EXPECT_DOUBLE_EQ(layer->animationForKey("slow")->duration(), 2);
    EXPECT_FALSE(layer->animationForKey("none"));
}

TEST_F(AnimationLayers, ModelChangesHideBehindClosedAnimationsAndLeadOpenOnes) {
    // Both ends are given, so the model has no part in it: at 0.75 s it shows 0.75 although the
    // model became 0.3 on the way. The new model shows once the animation is gone.
    layer->addAnimation(opacity(0, 1, {}), "closed");
    env_.runFor(0.5);
    layer->setOpacity(0.3);
    env_.runFor(0.25);
    EXPECT_NEAR(shown("opacity"), 0.75, 1e-9);
    env_.runFor(0.25);
    EXPECT_NEAR(layer->presentedOpacity(), 0.3, 1e-9);

    layer->addAnimation(opacity(1, {}, {}), "open");  // from 1 to whatever the model holds
    env_.runFor(0.5);
    layer->setOpacity(0.5);
    // Draws the change without moving the clock on. Half way from 1 to the new model of 0.5 is
    // 0.75, where the old model of 0.3 would give 0.65.
    env_.runUntilIdle();
    EXPECT_NEAR(shown("opacity"), 0.75, 1e-9);
    EXPECT_NEAR(layer->presentedOpacity(), 0.75, 1e-9);  // redrawn for the new model at once
}

TEST_F(AnimationLayers, AnimationsOfALayerThatGoesAwayStop) {
    BasicAnimation animation = opacity(0, 1, {});
    animation.setDelegate(recorder);
    layer->addAnimation(animation, "fade");
    env_.runFor(0.1);
    // Drops the fixture's hold on the layer. The engine does not keep it alive, and the delegate
    // hears a stop, not a finish, when the loop next runs.
    layer.reset();
    env_.runFor(0.1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"opacity start", "opacity stopped"}));
    EXPECT_FALSE(AnimationEngine::shared().isRunning());
    EXPECT_EQ(AnimationEngine::shared().animationCount(), 0u);
}

TEST_F(AnimationLayers, ALayerOnTheStackCannotBeAnimated) {
    // No shared_ptr owns this layer, unlike those of the other tests. The add is ignored rather
    // than leaving the engine with a layer whose life it cannot follow.
    Layer loose;
    loose.addAnimation(opacity(0, 1, {}), "fade");
    EXPECT_TRUE(loose.animationKeys().empty());
}

// Layers on their own animate their changes implicitly once they have been on the screen.
class AnimationImplicit : public AnimationLayers {
protected:
    AnimationImplicit() {
        root->setFrame({0, 0, 100, 100});
        shape->setFrame({0, 0, 100, 100});
        root->addSublayer(shape);
        compositor.attach(env_.loop());
        // Puts the first frame on the screen. Until then the shape would count as new, and its
        // changes would take effect without animating.
        env_.runUntilIdle();
    }

    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::shared_ptr<ShapeLayer> shape = std::make_shared<ShapeLayer>();
    // Declared after root because it is built from it. At a scale of 1 a pixel of the snapshot has
    // the same coordinates as a point of the root layer.
    Compositor compositor{root, {100, 100}, 1};
};

TEST_F(AnimationImplicit, ChangesOfAShownLayerAnimateWithTheTransactionsSettings) {
    shape->setStrokeEnd(0.5);
    EXPECT_EQ(shape->animationKeys(), std::vector<std::string>{"strokeEnd"});
    env_.runFor(0.125);
    const double curve = TimingFunction::defaultCurve().valueAt(0.5);
    // The stroke end goes from 1 to 0.5 over the default quarter of a second, so at half time it
    // has lost 0.5 times the curve's value there.
    EXPECT_NEAR(std::get<double>(*shape->presentationValueForKey("strokeEnd")), 1 - 0.5 * curve, 1e-9);
    env_.runFor(0.125);
    EXPECT_TRUE(shape->animationKeys().empty());

    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setAnimationTimingFunction(TimingFunction::linear());
    shape->setOpacity(0);
    Transaction::commit();
    env_.runFor(0.5);
    EXPECT_NEAR(shape->presentedOpacity(), 0.5, 1e-9);
}

TEST_F(AnimationImplicit, DisabledActionsNewLayersAndOwnedLayersDoNotAnimate) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    shape->setZPosition(100);
    Transaction::commit();
    // Outside begin/commit the setting lasts for the current pass of the loop.
    env_.loop().post([this] {
        Transaction::setDisableActions(true);
        shape->setPosition({10, 10});
    });
    env_.runUntilIdle();
    EXPECT_FALSE(Transaction::disableActions());

    auto fresh = std::make_shared<ShapeLayer>();
    root->addSublayer(fresh);
    fresh->setStrokeEnd(0.2);  // not yet on the screen

    test::LayerOwner owner;
    auto owned = owner.make({0, 0, 10, 10});
    root->addSublayer(owned);
    env_.runUntilIdle();
    // Forgets whatever the setup reported to the owner, leaving just the opacity change to be
    // compared.
    owner.changes.clear();
    owned->setOpacity(0.5);  // a layer with an owner (a view's) leaves the change to it

    EXPECT_TRUE(shape->animationKeys().empty());
    EXPECT_TRUE(fresh->animationKeys().empty());
    EXPECT_TRUE(owned->animationKeys().empty());
    EXPECT_EQ(owner.changes, std::vector<std::string>{"opacity"});
    shape->setPosition({20, 20});
    EXPECT_EQ(shape->animationKeys(), std::vector<std::string>{"position"});
}

// A layer kind with a numeric property of its own, as the pie chart's slices have.
class SliceLayer : public ShapeLayer {
public:
    double startAngle() const { return startAngle_.model(); }
    void setStartAngle(double angle) { updateModel("startAngle", startAngle_, angle); }

protected:
    // Lets the engine find the added property by name. Other keys must go on to the base class, or
    // the inherited properties could no longer be animated by key.
    AnimatablePropertyBase* animatableProperty(std::string_view key) override {
        return key == "startAngle" ? &startAngle_ : ShapeLayer::animatableProperty(key);
    }

private:
    AnimatableProperty<double> startAngle_{0.0};
};

TEST_F(AnimationImplicit, PropertiesOfLayerSubclassesAnimateExplicitlyOnly) {
    auto slice = std::make_shared<SliceLayer>();
    root->addSublayer(slice);
    env_.runUntilIdle();  // on the screen: its own changes would animate implicitly

    Transaction::begin();
    Transaction::setAnimationDuration(1);
    BasicAnimation sweep("startAngle");
    sweep.setFromValue(pi / 2);
    sweep.setToValue(2 * pi);
    sweep.setTimingFunction(TimingFunction::defaultCurve());
    sweep.setDelegate(recorder);
    // The animation has no duration and takes the transaction's 1 s. The setter that follows moves
    // the model to the end value, so nothing jumps when the animation leaves.
    slice->addAnimation(sweep, "startAngle");
    slice->setStartAngle(2 * pi);
    Transaction::commit();

    // One key shows that the setter added no animation of its own, though the layer is on the
    // screen and actions are enabled.
    EXPECT_EQ(slice->animationKeys(), std::vector<std::string>{"startAngle"});
    env_.runFor(0.5);
    // The sweep covers 2π - π/2 = 1.5π, paced by the curve given to the animation.
    const double expected = pi / 2 + 1.5 * pi * TimingFunction::defaultCurve().valueAt(0.5);
    EXPECT_NEAR(std::get<double>(*slice->presentationValueForKey("startAngle")), expected, 1e-9);
    EXPECT_DOUBLE_EQ(slice->startAngle(), 2 * pi);
    env_.runFor(0.5);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"startAngle start", "startAngle finished"}));
    slice->setStartAngle(0);
    EXPECT_TRUE(slice->animationKeys().empty());
}

TEST_F(AnimationImplicit, StrokeEndIsDrawnHalfWayAtHalfTime) {
    // The line chart's stroke: 0 → 1 in 2 s, ease in and out, on a layer just made.
    auto line = std::make_shared<ShapeLayer>();
    line->setFrame({0, 0, 100, 100});
    Path path;
    path.moveTo({0, 50});
    path.lineTo({100, 50});
    line->setPath(path);
    line->setStrokeColor(Color::red());
    line->setFillColor(Color::clear());
    line->setLineWidth(4);
    root->addSublayer(line);
    BasicAnimation stroke("strokeEnd");
    stroke.setFromValue(0.0);
    stroke.setToValue(1.0);
    stroke.setDuration(2);
    stroke.setTimingFunction(TimingFunction::easeInEaseOut());
    line->addAnimation(stroke, "strokeEndAnimation");
    // The loop has not run since the layer was added, so this change makes no implicit animation
    // to compete with the explicit one.
    line->setStrokeEnd(1);

    const auto red = [this](int x) { return compositor.snapshot()->pixel(x, 50).r > 0.5; };
    // Ease in and out is symmetric, so half the time is half the line, up to x = 50. The samples
    // at 45 and 55 stand on either side of that, clear of the edge.
    env_.runFor(1);
    compositor.renderFrame();
    EXPECT_TRUE(red(10));
    EXPECT_TRUE(red(45));
    EXPECT_FALSE(red(55));
    EXPECT_FALSE(red(90));
    env_.runFor(1);
    compositor.renderFrame();
    EXPECT_TRUE(red(90));
}

TEST_F(AnimationImplicit, AFrameDrawnAtAnyInstantShowsThatInstant) {
    auto box = std::make_shared<Layer>();
    box->setFrame({0, 0, 10, 10});
    box->setBackgroundColor(Color::blue());
    root->addSublayer(box);
    BasicAnimation move("position.x");
    move.setFromValue(5.0);
    move.setToValue(95.0);
    move.setDuration(0.9);
    box->addAnimation(move, "move");
    // At 0.301 s the centre is at 5 + 30.1 = 35.1, so the box covers 30.1 to 40.1. Pixel 39 is
    // inside it and pixel 29 is not. renderFrame() must work out values for the current time, not
    // reuse those of the last tick.
    env_.runFor(0.3 + 1e-3);  // between frames
    compositor.renderFrame();
    EXPECT_NEAR(box->presentedPosition().x, 5 + 90 * (0.301 / 0.9), 1e-9);
    EXPECT_GT(compositor.snapshot()->pixel(39, 5).b, 0.5);
    EXPECT_LT(compositor.snapshot()->pixel(29, 5).b, 0.5);
}

TEST_F(AnimationLayers, DisplayLinksTickAtSixtyFramesASecondWhileRunning) {
    std::vector<double> stamps;
    auto link = DisplayLink::create([&stamps](DisplayLink& l) { stamps.push_back(l.timestamp()); });
    link->addToRunLoop();
    // Animations starting meanwhile neither take frames away nor add any.
    env_.loop().postAfter(seconds(0.5), [this] { layer->addAnimation(opacity(0, 1, {}, 0.2), "fade"); });
    env_.runFor(1);
    ASSERT_EQ(stamps.size(), 60u);
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_NEAR(stamps[i] - stamps[i - 1], 1.0 / 60, 1e-6);
    }
    EXPECT_NEAR(link->targetTimestamp() - link->timestamp(), link->duration(), 1e-12);

    // With the link paused and the short animation over, nothing needs frames, so the engine
    // stops. Unpausing starts it again, and half a second adds thirty ticks to the sixty.
    link->setPaused(true);
    env_.runFor(1);
    EXPECT_EQ(stamps.size(), 60u);
    EXPECT_FALSE(AnimationEngine::shared().isRunning());
    link->setPaused(false);
    env_.runFor(0.5);
    EXPECT_EQ(stamps.size(), 90u);

    link->invalidate();
    env_.runFor(0.5);
    EXPECT_EQ(stamps.size(), 90u);
    EXPECT_FALSE(AnimationEngine::shared().isRunning());

    auto dropped = DisplayLink::create([&stamps](DisplayLink&) { stamps.push_back(0); });
    dropped->addToRunLoop();
    // Released before the loop runs, so not one tick may arrive: a 0 pushed by its callback would
    // raise the count above 90.
    dropped.reset();  // a link nobody holds stops
    env_.runFor(0.5);
    EXPECT_EQ(stamps.size(), 90u);
}

TEST_F(AnimationLayers, TheBackgroundDropsRunningAnimationsAndStopsFrames) {
    KeyframeAnimation spin("transform.rotation.z");
    spin.setValues({0.0, 2 * pi});
    spin.setDuration(1);
    spin.setRepeatCount(Animation::kRepeatForever);
    spin.setDelegate(recorder);
    layer->addAnimation(spin, "ratate");
    BasicAnimation kept = opacity(0, 1, {}, 10);
    kept.setRemovedOnCompletion(false);
    layer->addAnimation(kept, "kept");
    int frames = 0;
    auto link = DisplayLink::create([&frames](DisplayLink&) { ++frames; });
    link->addToRunLoop();
    env_.runFor(0.5);

    // Drops the animation that would be removed on completion and keeps the other. Its delegate
    // has heard the stop by the time pause() returns, without another run of the loop.
    AnimationEngine::shared().pause();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"transform.rotation.z start", "transform.rotation.z stopped"}));
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"kept"});
    const int framesBefore = frames;
    env_.runFor(1);
    EXPECT_EQ(frames, framesBefore);
    EXPECT_FALSE(AnimationEngine::shared().isRunning());

    AnimationEngine::shared().resume();
    env_.runFor(1);
    EXPECT_GT(frames, framesBefore);
    // The clock has moved 0.5 + 1 + 1 = 2.5 s of the 10 s, so the second spent paused counts as
    // well.
    EXPECT_NEAR(shown("opacity"), 0.25, 1e-9);  // kept, on the clock's time
    // Returning to the foreground the owner adds its animation again.
    layer->addAnimation(spin, "ratate");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"kept", "ratate"}));
}

// A runtime that ends with animations running leaves nothing behind for the next one.
TEST(AnimationRuntimes, ANewRuntimeStartsAfresh) {
    auto survivor = std::make_shared<Layer>();
    {
        // The inner block ends this runtime before the second one is made, with an endless
        // animation still on a layer that outlives it and the engine paused. Neither may carry
        // over.
        zova::test::TestRuntime first;
        BasicAnimation forever("opacity");
        forever.setFromValue(0.0);
        forever.setToValue(1.0);
        forever.setRepeatCount(Animation::kRepeatForever);
        survivor->addAnimation(forever, "forever");
        first.runFor(0.5);
        AnimationEngine::shared().pause();
    }
    zova::test::TestRuntime second;
    auto layer = std::make_shared<Layer>();
    BasicAnimation fade("opacity");
    fade.setFromValue(0.0);
    fade.setToValue(1.0);
    fade.setDuration(1);
    layer->addAnimation(fade, "fade");
    EXPECT_FALSE(AnimationEngine::shared().isPaused());
    // Half of the one-second fade gives 0.5, which needs an engine that runs on the new runtime's
    // clock. After the second half nothing else may keep it running, the survivor's endless
    // animation included.
    second.runFor(0.5);
    EXPECT_NEAR(layer->presentedOpacity(), 0.5, 1e-9);
    EXPECT_FALSE(AnimationEngine::shared().hasAnimations(*survivor));
    second.runFor(0.5);
    EXPECT_FALSE(AnimationEngine::shared().isRunning());
}

}  // namespace
}  // namespace kit
