/*
 * Checks view animation blocks by stepping a manual clock and comparing two sets of values: the
 * model, which takes the new value inside the block, and the presentation, which moves there over
 * time. Changes made in a block become animations on the view's layer, listed by key, and are gone
 * from it at the end. The completion is called once for the block, with true only if its
 * animations ran to the end. Since time moves only through env_, the tests can name exact instants
 * and the value expected at each.
 */
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "platform/ui/View.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

constexpr double pi = std::numbers::pi;

// A 200 x 200 container with a 20 x 20 view at (0, 0), under the manual clock.
class AnimationBlocks : public zova::test::RuntimeTest {
protected:
    AnimationBlocks() { container->addSubview(view); }

    // These two read what the screen would show at the current clock time, which differs from
    // alpha() and center() while an animation runs. The variant must hold the type asked for, or
    // std::get throws.
    double shownAlpha() const { return std::get<double>(*view->layer().presentationValueForKey("opacity")); }
    Point shownCenter() const { return std::get<Point>(*view->layer().presentationValueForKey("position")); }

    // A completion that records each call.
    View::AnimationCompletion record() {
        return [this](bool finished) { completions.push_back(finished); };
    }

    std::shared_ptr<View> container = std::make_shared<View>(Rect{0, 0, 200, 200});
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 20, 20});
    std::vector<bool> completions;
};

TEST_F(AnimationBlocks, AViewOnTheScreenChangesAtOnceOutsideBlocks) {
    // A layer on the screen would animate such a change on its own; the view, its delegate, keeps
    // it still.
    Compositor screen(container->layerPtr(), {200, 200}, 1);
    screen.renderFrame();
    view->setAlpha(0.5);
    view->setCenter({50, 50});
    // Rendering a frame has put the layer on the screen, where it could animate by itself. No keys
    // here means that the view suppressed this, while the block below does create an animation.
    EXPECT_TRUE(view->layer().animationKeys().empty());
    View::animateWithDuration(1, [this] { view->setAlpha(0); });
    EXPECT_EQ(view->layer().animationKeys(), std::vector<std::string>{"opacity"});
}

TEST_F(AnimationBlocks, EachCurveAtChosenInstants) {
    struct Case {
        const char* name;
        ViewAnimationOptions curve;
        double values[3];  // of the change, at 0.25, 0.5 and 0.75 of the time
    };
    // Ease out mirrors ease in: 0.684643 at half time is 1 - 0.315357. The alpha falls from 1 to
    // 0, so the value shown is 1 minus the table's number, for ease in 0.906535 after a quarter.
    const Case cases[] = {
        {"ease in-out (the default)", ViewAnimationOptions::None, {0.129162, 0.5, 0.870838}},
        {"ease in", ViewAnimationOptions::CurveEaseIn, {0.093465, 0.315357, 0.621862}},
        {"ease out", ViewAnimationOptions::CurveEaseOut, {0.378138, 0.684643, 0.906535}},
        {"linear", ViewAnimationOptions::CurveLinear, {0.25, 0.5, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set outside a block, so it resets the view at once for the next curve.
        view->setAlpha(1);
        View::animateWithDuration(1, 0, c.curve, [this] { view->setAlpha(0); });
        EXPECT_EQ(view->alpha(), 0);  // the model at once
        for (const double value : c.values) {
            env_.runFor(0.25);
            EXPECT_NEAR(shownAlpha(), 1 - value, 1e-6);
        }
        // The fourth quarter ends the animation. It is then removed, and the layer shows its model
        // value of 0.
        env_.runFor(0.25);
        EXPECT_TRUE(view->layer().animationKeys().empty());
        EXPECT_EQ(view->layer().presentedOpacity(), 0);
    }
}

TEST_F(AnimationBlocks, EveryViewPropertyAnimatesUnderItsLayerKey) {
    View::animateWithDuration(1, 0, ViewAnimationOptions::CurveLinear, [this] {
        // One frame change gives two animations, bounds and position, because a layer keeps its
        // size and centre separately.
        view->setFrame({100, 100, 40, 60});
        view->setTransform(AffineTransform::rotation(pi / 2));
        view->setBackgroundColor(Color::white());
        view->layer().setCornerRadius(10);
    });
    EXPECT_EQ(view->layer().animationKeys(),
              (std::vector<std::string>{"bounds", "position", "transform", "backgroundColor", "cornerRadius"}));
    EXPECT_EQ(view->bounds().size, Size(40, 60));  // layout works with the new size at once
    env_.runFor(0.5);
    const Layer& layer = view->layer();
    // Half way between 20 x 20 and 40 x 60. The centre goes from (10, 10) to (120, 130), which
    // makes (65, 70) at this instant.
    EXPECT_EQ(layer.presentedBounds().size, Size(30, 40));
    EXPECT_EQ(layer.presentedPosition(), Point(65, 70));
    EXPECT_NEAR(std::get<double>(*layer.presentationValueForKey("transform.rotation.z")), pi / 4, 1e-9);
    // The view had no background, so the colour starts from transparent black; half way to opaque
    // white, all four parts are 0.5.
    EXPECT_EQ(layer.presentedBackgroundColor(), Color(0.5, 0.5, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(layer.presentedCornerRadius(), 5);
}

TEST_F(AnimationBlocks, ADelayHoldsTheOldValueOnTheScreen) {
    View::animateWithDuration(1, 0.5, ViewAnimationOptions::CurveLinear, [this] { view->setCenter({110, 10}); },
                              record());
    env_.runFor(0.25);
    // The delay affects only what is shown; the model already has the new centre.
    EXPECT_EQ(view->center(), Point(110, 10));
    EXPECT_EQ(shownCenter(), Point(10, 10));
    EXPECT_EQ(view->layer().presentedPosition(), Point(10, 10));
    // The clock is now at 1 s: 0.5 s of delay and half of the animation, so x is 10 + 100 / 2 =
    // 60. The end comes at 1.5 s, and the completion must not be called at 1.49 s.
    env_.runFor(0.75);
    EXPECT_EQ(shownCenter(), Point(60, 10));
    env_.runFor(0.49);
    EXPECT_TRUE(completions.empty());
    env_.runFor(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(AnimationBlocks, CompletionIsCalledOnceWithWhetherTheAnimationsFinished) {
    View::animateWithDuration(1, [this] {
        view->setAlpha(0);
        view->setCenter({100, 100});
    }, record());
    // Two properties change, yet the block has one completion, which waits for both. Running on
    // for 2 s shows that it is not called again.
    env_.runFor(0.99);
    EXPECT_TRUE(completions.empty());
    env_.runFor(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});
    env_.runFor(2);
    EXPECT_EQ(completions, std::vector<bool>{true});

    // Removing one of a block's animations ends it unfinished.
    completions.clear();
    View::animateWithDuration(1, [this] {
        view->setAlpha(1);
        view->setCenter({10, 10});
    }, record());
    env_.runFor(0.5);
    // The position animation still runs to its end, but one unfinished animation is enough to make
    // the result false.
    view->layer().removeAnimationForKey("opacity");
    env_.runFor(1);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(AnimationBlocks, ANewAnimationOfTheSamePropertyInterruptsTheRunningOne) {
    struct Case {
        const char* name;
        ViewAnimationOptions options;
        double startsFrom;  // where the second animation starts
    };
    // The first block takes the alpha from 1 to 0 linearly; half way it shows 0.5.
    const Case cases[] = {
        {"from the model value", ViewAnimationOptions::CurveLinear, 0},
        {"from the current state",
         ViewAnimationOptions::CurveLinear | ViewAnimationOptions::BeginFromCurrentState, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completions.clear();
        view->setAlpha(1);
        View::animateWithDuration(1, 0, ViewAnimationOptions::CurveLinear, [this] { view->setAlpha(0); },
                                  [this](bool finished) { completions.push_back(finished); });
        env_.runFor(0.5);
        // Both animations use the key "opacity", so the new one replaces the first. The first
        // block had already set the model to 0, which is where the second starts unless it is told
        // to begin from the 0.5 on the screen.
        View::animateWithDuration(1, 0, c.options, [this] { view->setAlpha(1); }, record());
        // Lets the interrupted block's completion arrive without moving the clock, so the value
        // shown is still the starting one.
        env_.runUntilIdle();
        EXPECT_EQ(completions, std::vector<bool>{false});
        EXPECT_NEAR(shownAlpha(), c.startsFrom, 1e-9);
        env_.runFor(0.5);
        // Half way to 1: from 0 this is 0.5, from the current state 0.75.
        EXPECT_NEAR(shownAlpha(), (c.startsFrom + 1) / 2, 1e-9);
        env_.runFor(0.5);
        EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    }
}

TEST_F(AnimationBlocks, NestedBlocksInheritUnlessToldOtherwise) {
    auto other = std::make_shared<View>(Rect{0, 0, 10, 10});
    container->addSubview(other);
    std::vector<std::string> order;
    View::animateWithDuration(1, 0, ViewAnimationOptions::CurveLinear, [&] {
        view->setAlpha(0);
        // The 0.2 s given here are ignored, because an inner block takes over the outer duration.
        // The next block sets the override option and keeps its own.
        View::animateWithDuration(0.2, [&] { other->setAlpha(0); }, [&](bool) { order.push_back("inherits"); });
        View::animateWithDuration(0.2, 0, ViewAnimationOptions::OverrideInheritedDuration,
                                  [&] { other->setCenter({50, 50}); }, [&](bool) { order.push_back("own"); });
        // Takes effect at once although it stands inside an animating block, and so leaves no
        // animation key.
        View::performWithoutAnimation([&] { other->setBackgroundColor(Color::red()); });
    }, [&](bool) { order.push_back("outer"); });

    EXPECT_EQ(other->layer().presentedBackgroundColor(), Color::red());
    EXPECT_EQ(other->layer().animationKeys(), (std::vector<std::string>{"opacity", "position"}));
    env_.runFor(0.1);
    // The inner block runs on the outer duration and (linear) curve; the overriding one on
    // its own 0.2 s with the outer curve.
    EXPECT_NEAR(std::get<double>(*other->layer().presentationValueForKey("opacity")), 0.9, 1e-9);
    // The centre starts at 5 in a 10 x 10 view. After 0.1 of 0.2 s it is half way to 50, which
    // gives 27.5.
    EXPECT_NEAR(std::get<Point>(*other->layer().presentationValueForKey("position")).x, 27.5, 1e-9);
    env_.runFor(0.9);
    // The overriding block ends at 0.2 s, the other two together at 1 s. Of those, the inner
    // completion comes before the outer one.
    EXPECT_EQ(order, (std::vector<std::string>{"own", "inherits", "outer"}));
}

TEST_F(AnimationBlocks, BlocksThatChangeNothingCompleteInTheNextPass) {
    View::animateWithDuration(1, [] {}, record());
    View::animateWithDuration(0, [this] { view->setAlpha(0.5); }, record());
    // Neither block leaves an animation to wait for, yet the completions are not called inside the
    // call. Callers can rely on the code after the block running first.
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(view->layer().animationKeys().empty());
    EXPECT_EQ(view->layer().presentedOpacity(), 0.5);
    env_.runUntilIdle();
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST_F(AnimationBlocks, SettingTheSameValueStillTakesTheWholeDuration) {
    // The filter bar's close while nothing is open: the panel keeps its frame and the bar still
    // waits 0.3 s for the completion.
    View::animateWithDuration(0.3, 0, ViewAnimationOptions::CurveEaseOut,
                              [this] { view->setFrame(view->frame()); }, record());
    env_.runFor(0.29);
    EXPECT_TRUE(completions.empty());
    env_.runFor(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(AnimationBlocks, ASpringOvershootsAndSettlesAtTheEnd) {
    // The sign-in field's spring back: 0.5 s, damping 0.4, initial velocity 0.5.
    view->setTransform(AffineTransform::rotation(pi / 8));
    View::animateWithDuration(0.5, 0, 0.4, 0.5, ViewAnimationOptions::None,
                              [this] { view->setTransform(AffineTransform::identity()); }, record());
    // Starts above any angle the view can show, so the first frame already replaces it.
    double lowest = pi;
    // 30 frames of 1/60 s make up the whole 0.5 s, so the completion is due with the last one.
    for (int frame = 0; frame < 30; ++frame) {
        env_.runFor(1.0 / 60);
        lowest = std::min(lowest, std::get<double>(*view->layer().presentationValueForKey("transform.rotation.z")));
    }
    // The view turns from 22.5 degrees back to 0. Going below -2.25 degrees means an overshoot of
    // more than a tenth of the way.
    EXPECT_LT(lowest, -0.1 * pi / 8);  // swung past the identity
    EXPECT_EQ(completions, std::vector<bool>{true});
    // The spring has to end exactly on the target, without a leftover swing.
    EXPECT_TRUE(view->layer().presentedTransform().isIdentity());
}

TEST_F(AnimationBlocks, HitTestingReadsTheModelAndSkipsViewsAnimatingWithoutInteraction) {
    const Point model{150, 10};
    const Point onScreen{80, 10};  // half way there
    struct Case {
        const char* name;
        ViewAnimationOptions options;
        View* atModel;
        View* onScreen;
    };
    // The view's model position is already (150, 10) when the test looks. With interaction off the
    // view is skipped, so the container is hit at both points. With interaction allowed it is hit
    // at its model position, but not at (80, 10), where it is drawn.
    const Case cases[] = {
        {"interaction off (the default)", ViewAnimationOptions::CurveLinear, container.get(), container.get()},
        {"interaction allowed", ViewAnimationOptions::CurveLinear | ViewAnimationOptions::AllowUserInteraction,
         view.get(), container.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setCenter({10, 10});
        View::animateWithDuration(1, 0, c.options, [&] { view->setCenter({150, 10}); });
        env_.runFor(0.5);
        EXPECT_EQ(shownCenter(), Point(80, 10));
        EXPECT_EQ(container->hitTest(model, nullptr), c.atModel);
        EXPECT_EQ(container->hitTest(onScreen, nullptr), c.onScreen);
        env_.runFor(0.5);
        // Once the animation is over, the view takes touches again in both cases.
        EXPECT_EQ(container->hitTest(model, nullptr), view.get());
    }
}

TEST_F(AnimationBlocks, CompletionsThatAnimateAgainShowWithoutAJump) {
    // A completion that starts the next animation from where the first ended.
    View::animateWithDuration(0.5, 0, ViewAnimationOptions::CurveLinear, [this] { view->setCenter({110, 10}); },
                              [this](bool) {
                                  // Runs in the pass that ends the first animation. The model's y
                                  // becomes 110 at once, so only an animation that starts in the
                                  // same pass keeps the view shown at 10.
                                  View::animateWithDuration(0.5, 0, ViewAnimationOptions::CurveLinear,
                                                            [this] { view->setCenter({110, 110}); });
                              });
    env_.runFor(0.5);
    EXPECT_EQ(view->layer().presentedPosition().x, 110);
    // The tolerance allows for a tiny bit of progress in the second animation; a jump would show
    // 110. A quarter of a second later it is half way, at 60.
    EXPECT_NEAR(view->layer().presentedPosition().y, 10, 1e-3);
    env_.runFor(0.25);
    EXPECT_NEAR(view->layer().presentedPosition().y, 60, 1e-3);
}

}  // namespace
}  // namespace kit
