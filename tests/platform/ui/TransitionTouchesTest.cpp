#include "platform/ui/IgnoringInteractionEvents.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kit::test {
namespace {

constexpr double kTransitionTime = NavigationController::kTransitionDuration;
constexpr double kModal = ViewController::kPresentationDuration;

// A stack with the root A as the application's root screen, and a tap recognizer on the window
// that hears every tap that reaches any view of it.
class TransitionTouches : public ScreenTest {
protected:
    TransitionTouches() {
        navigation->setTitle("nav");
        app.setRootViewController(navigation);
        watch->addTarget([this](GestureRecognizer& recognizer) {
            if (recognizer.state() == GestureState::Ended) ++taps;
        });
        app.window()->addGestureRecognizer(watch);
        take();
    }

    // Whether a tap in the lower middle of the window reaches a view.
    bool tapReaches() {
        const int before = taps;
        tap({150, 500});
        return taps > before;
    }

    std::shared_ptr<RecordingScreen> a = screen("A");
    std::shared_ptr<RecordingScreen> b = screen("B");
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(a);
    std::shared_ptr<TapGestureRecognizer> watch = std::make_shared<TapGestureRecognizer>();
    int taps = 0;
};

TEST_F(TransitionTouches, ATouchDuringAScreenTransitionReachesNothing) {
    const struct {
        const char* name;
        std::function<void()> start;
        double duration;
    } cases[] = {
        {"push", [this] { navigation->pushViewController(b, true); }, kTransitionTime},
        {"pop", [this] { navigation->popViewControllerAnimated(true); }, kTransitionTime},
        {"present", [this] { navigation->presentViewController(b, true); }, kModal},
        {"dismiss", [this] { b->dismissViewControllerAnimated(true); }, kModal},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(tapReaches());
        entry.start();
        env_.runFor(entry.duration / 4);
        EXPECT_TRUE(app.window()->isIgnoringInteractionEvents());
        EXPECT_FALSE(tapReaches());
        // A finger put down during the slide and lifted after it reaches nothing either.
        finger.press({150, 500});
        env_.runFor(entry.duration);
        finger.release({150, 500});
        env_.runUntilIdle();
        EXPECT_EQ(taps, 1);
        EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());
        EXPECT_TRUE(tapReaches());
        taps = 0;
    }
}

TEST_F(TransitionTouches, TheLetGoOfAnInteractivePopTakesNoTouches) {
    navigation->pushViewController(b, false);
    layout();
    finger.press({5, 300});
    for (int i = 1; i <= 6; ++i) {
        env_.runFor(kFrame);
        finger.move({5 + 40.0 * i, 300});
        // The finger that drags the screen is not shut out.
        EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());
    }
    finger.release({245, 300});
    EXPECT_TRUE(navigation->isTransitioning());
    EXPECT_TRUE(app.window()->isIgnoringInteractionEvents());
    env_.runFor(kTransitionTime);
    EXPECT_EQ(navigation->topViewController(), a);
    EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());
}

TEST_F(TransitionTouches, TouchesComeBackWhenATransitionIsCutShortOrItsScreenGoes) {
    // A second push ends the first slide at once and starts its own.
    navigation->pushViewController(b, true);
    env_.runFor(0.1);
    navigation->pushViewController(screen("C"), true);
    EXPECT_TRUE(app.window()->isIgnoringInteractionEvents());
    env_.runFor(kTransitionTime + kFrame);
    EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());

    // The stack leaves the window and goes away in the middle of a slide.
    navigation->popToRootViewControllerAnimated(true);
    env_.runFor(0.1);
    app.setRootViewController(screen("R"));
    navigation.reset();
    EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());
    EXPECT_TRUE(tapReaches());

    // A presenting screen that goes in the middle of its slide.
    auto presenter = screen("P");
    app.setRootViewController(presenter);
    presenter->presentViewController(screen("Q"), true);
    env_.runFor(0.1);
    EXPECT_TRUE(app.window()->isIgnoringInteractionEvents());
    app.setRootViewController(nullptr);
    presenter.reset();
    EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());
}

TEST_F(TransitionTouches, TheSideMenuTakesNoTouchesWhileItSlides) {
    auto menu = std::make_shared<SideMenuViewController>(screen("content"), screen("menu"));
    app.setRootViewController(menu);
    layout();
    menu->presentLeftMenuViewController();
    EXPECT_FALSE(tapReaches());
    env_.runFor(SideMenuViewController::kAnimationDuration + kFrame);
    EXPECT_FALSE(app.window()->isIgnoringInteractionEvents());
    menu->hideMenuViewController();
    EXPECT_TRUE(app.window()->isIgnoringInteractionEvents());
    env_.runFor(SideMenuViewController::kAnimationDuration + kFrame);
    EXPECT_TRUE(tapReaches());
}

TEST_F(TransitionTouches, EachBeginIsEndedOnceByItsHolder) {
    Window& window = *app.window();
    {
        IgnoringInteractionEvents first(&window);
        IgnoringInteractionEvents second(&window);
        IgnoringInteractionEvents moved = std::move(first);
        EXPECT_FALSE(first.isActive());
        second.reset();
        second.reset();
        EXPECT_TRUE(window.isIgnoringInteractionEvents());
        moved = IgnoringInteractionEvents();
        EXPECT_FALSE(window.isIgnoringInteractionEvents());
        second = IgnoringInteractionEvents(&window);
    }
    EXPECT_FALSE(window.isIgnoringInteractionEvents());
    window.endIgnoringInteractionEvents();  // unmatched: nothing
    EXPECT_TRUE(tapReaches());
}

}  // namespace
}  // namespace kit::test
