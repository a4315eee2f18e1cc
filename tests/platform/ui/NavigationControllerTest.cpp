/*
 * Drives a navigation stack in a simulated application and checks the exact order of move, load
 * and appearance calls its screens receive. Screens write these calls to a shared event log, and
 * take() hands over what has gathered since the last call, so a test empties the log before the
 * step it examines. Slides advance when the test runs the clock. The fixtures build on one
 * another: one puts a stack of one screen at the root, another adds a second screen for edge
 * drags, and a separate one places the stack inside a tab bar controller.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/layers/Layer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit::test {
namespace {

using Events = EventLog;
using Stack = std::vector<std::shared_ptr<ViewController>>;

constexpr double kSlide = NavigationController::kTransitionDuration;

// A navigation stack with the root A as the application's root screen.
class Navigation : public ScreenTest {
protected:
    // The members below are already built when this body runs. The title "nav" is what the events
    // print for the parent, as in "B.willMove(nav)". The closing take() throws away the events of
    // the setup, so each test starts with an empty log.
    Navigation() {
        navigation->setTitle("nav");
        app.setRootViewController(navigation);
        take();
    }

    // Members are initialized in the order of their declaration, so a has to stand before
    // navigation, which takes it as its root.
    std::shared_ptr<RecordingScreen> a = screen("A");
    std::shared_ptr<RecordingScreen> b = screen("B");
    std::shared_ptr<RecordingScreen> c = screen("C");
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(a);
};

TEST_F(Navigation, TheRootAppearsWithTheStack) {
    auto other = std::make_shared<NavigationController>(screen("R"));
    // The new stack has no title, so the parentheses are empty. Building a stack adopts its root
    // but does not load the root's view; viewDidLoad comes when the stack is shown.
    EXPECT_EQ(take(), (Events{"R.willMove()", "R.didMove()"}));
    app.setRootViewController(other);
    EXPECT_EQ(take(), (Events{"A.willDisappear", "R.viewDidLoad", "R.willAppear", "A.didDisappear", "R.didAppear"}));
}

TEST_F(Navigation, AnAnimatedPushSlidesAndSaysDidAppearWhenTheSlideEnds) {
    navigation->pushViewController(b, true);
    // All of this happens inside the push, before the clock moves. The stack and its top screen
    // have changed already, while the did calls wait for the slide to end.
    EXPECT_EQ(take(), (Events{"B.willMove(nav)", "B.viewDidLoad", "A.willDisappear", "B.willAppear"}));
    EXPECT_EQ(navigation->viewControllers(), (Stack{a, b}));
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_TRUE(navigation->isTransitioning());

    env_.runFor(kSlide / 2);
    EXPECT_TRUE(take().empty());
    // Half way the new screen is still partly off to the right.
    const auto shown = std::get<Point>(*b->view()->layer().presentationValueForKey("position"));
    // The model value of the layer is at its final place, so the test reads the presentation
    // value. At rest the centre would be at 187.5; the check wants it beyond 207.5.
    EXPECT_GT(shown.x, 375.0 / 2 + 20);

    // Together with the first half this runs one frame past the duration, so that the frame which
    // finishes the slide is included.
    env_.runFor(kSlide / 2 + kFrame);
    EXPECT_EQ(take(), (Events{"A.didDisappear", "B.didAppear", "B.didMove(nav)"}));
    EXPECT_FALSE(navigation->isTransitioning());
    // The covered screen stays in the stack, but its view leaves the view tree once the slide is
    // over.
    EXPECT_FALSE(a->view()->superview());
    EXPECT_EQ(b->view()->superview(), navigation->view());
}

TEST_F(Navigation, AnAnimatedPopSlidesBack) {
    navigation->pushViewController(b, false);
    take();
    // The popped screen is returned and leaves viewControllers() at once, yet it keeps its parent
    // until the slide is done, when didMove(nil) is sent.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), b);
    EXPECT_EQ(take(), (Events{"B.willMove(nil)", "B.willDisappear", "A.willAppear"}));
    EXPECT_EQ(navigation->viewControllers(), (Stack{a}));
    EXPECT_EQ(b->navigationController(), navigation);  // until the slide ends
    env_.runFor(kSlide + kFrame);
    EXPECT_EQ(take(), (Events{"B.didDisappear", "A.didAppear", "B.didMove(nil)"}));
    EXPECT_FALSE(b->navigationController());
    EXPECT_FALSE(b->view()->superview());
    // A sits exactly on the bounds again, with nothing left over from its place during the slides.
    EXPECT_EQ(a->view()->frame(), navigation->view()->bounds());
}

TEST_F(Navigation, WithoutAnimationTheWholeTransitionHappensAtOnce) {
    navigation->pushViewController(b, false);
    // The same calls in the same order as with a slide, but gathered by one take() without running
    // the clock.
    EXPECT_EQ(take(), (Events{"B.willMove(nav)", "B.viewDidLoad", "A.willDisappear", "B.willAppear",
                              "A.didDisappear", "B.didAppear", "B.didMove(nav)"}));
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(take(), (Events{"B.willMove(nil)", "B.willDisappear", "A.willAppear", "B.didDisappear",
                              "A.didAppear", "B.didMove(nil)"}));
}

// A screen in the middle of the popped range is not visible, so it gets the two move calls and no
// appearance calls. Popped screens are returned from the bottom up.
TEST_F(Navigation, PoppingSeveralScreensOnlyMovesTheTopAndTheNewTop) {
    auto d = screen("D");
    for (const auto& s : {b, c, d}) navigation->pushViewController(s, false);
    take();

    const auto popped = navigation->popToViewController(b, true);
    EXPECT_EQ(popped, (Stack{c, d}));
    // The stack was A, B, C, D. C and D are both told of the move, but D alone disappears, because
    // C was covered by it.
    EXPECT_EQ(take(), (Events{"C.willMove(nil)", "D.willMove(nil)", "D.willDisappear", "B.willAppear"}));
    env_.runFor(kSlide + kFrame);
    EXPECT_EQ(take(), (Events{"D.didDisappear", "B.didAppear", "C.didMove(nil)", "D.didMove(nil)"}));

    // This makes the stack A, B, C, so the pop to the root has B as its hidden middle screen.
    navigation->pushViewController(c, false);
    take();
    EXPECT_EQ(navigation->popToRootViewControllerAnimated(false), (Stack{b, c}));
    EXPECT_EQ(navigation->viewControllers(), (Stack{a}));
    EXPECT_EQ(take(), (Events{"B.willMove(nil)", "C.willMove(nil)", "C.willDisappear", "A.willAppear",
                              "C.didDisappear", "A.didAppear", "B.didMove(nil)", "C.didMove(nil)"}));

    // Nothing to pop, or a screen that is not in the stack.
    EXPECT_FALSE(navigation->popViewControllerAnimated(true));
    EXPECT_TRUE(navigation->popToRootViewControllerAnimated(true).empty());
    // B left the stack with the pop to the root above, so it is no longer a valid target and the
    // call changes nothing.
    EXPECT_TRUE(navigation->popToViewController(b, true).empty());
    EXPECT_TRUE(take().empty());
}

TEST_F(Navigation, AScreenAlreadyShownIsNotPushedAgain) {
    navigation->pushViewController(b, false);
    take();
    std::vector<std::string> lines;
    // The sink refers to the local vector, so the previous sink is put back before the vector goes
    // out of scope.
    const auto previous = Log::setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    navigation->pushViewController(b, true);
    // Refused too when the screen lies further down: A is the root, below B.
    navigation->pushViewController(a, true);
    navigation->pushViewController(nullptr, true);
    auto elsewhere = std::make_shared<NavigationController>(screen("E"));
    // This screen already belongs to another stack and is not taken from it.
    navigation->pushViewController(elsewhere->topViewController(), true);
    Log::setSink(previous);

    EXPECT_EQ(navigation->viewControllers(), (Stack{a, b}));
    // Four pushes are refused, with three log lines in all.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FALSE(navigation->isTransitioning());
    // These events come from building the other stack; the refused pushes add none.
    EXPECT_EQ(take(), (Events{"E.willMove()", "E.didMove()"}));
}

TEST_F(Navigation, APushDuringASlideFinishesThatSlideFirst) {
    navigation->pushViewController(b, true);
    env_.runFor(0.1);
    take();
    navigation->pushViewController(c, true);
    // The second push ends the first slide on the spot: B gets its did calls before C hears
    // anything. Each screen thus sees complete pairs, and B is fully shown before it starts to
    // disappear.
    EXPECT_EQ(take(), (Events{"A.didDisappear", "B.didAppear", "B.didMove(nav)", "C.willMove(nav)",
                              "C.viewDidLoad", "B.willDisappear", "C.willAppear"}));
    env_.runFor(1);
    EXPECT_EQ(take(), (Events{"B.didDisappear", "C.didAppear", "C.didMove(nav)"}));
    EXPECT_EQ(navigation->viewControllers(), (Stack{a, b, c}));
    EXPECT_EQ(c->view()->frame(), navigation->view()->bounds());
}

TEST_F(Navigation, AStackOffTheScreenChangesWithoutAppearanceCalls) {
    auto offscreen = std::make_shared<NavigationController>(screen("R"));
    offscreen->pushViewController(b, true);
    // The animated flag has no effect here: the move calls come in pairs at once and no view is
    // loaded.
    EXPECT_EQ(take(), (Events{"R.willMove()", "R.didMove()", "B.willMove()", "B.didMove()"}));
    EXPECT_FALSE(offscreen->isTransitioning());
    // Once it comes on the screen, its top screen appears.
    app.setRootViewController(offscreen);
    // R is covered by B, so it neither loads its view nor appears. B's view is loaded now, long
    // after its push.
    EXPECT_EQ(take(), (Events{"A.willDisappear", "B.viewDidLoad", "B.willAppear", "A.didDisappear", "B.didAppear"}));
}

// The bar.

TEST_F(Navigation, TheBarShowsTheTopItemAndABackButtonTitledAfterTheScreenBelow) {
    const auto& bar = navigation->navigationBar();
    // The bar starts below the top 20 points and ends at 20 + 44 = 64, the top edge that screens
    // get in the layout tests below.
    EXPECT_EQ(bar->frame(), Rect(0, 20, 375, 44));
    EXPECT_EQ(bar->titleLabel()->text(), "A");
    EXPECT_FALSE(bar->backButton());

    navigation->pushViewController(b, false);
    EXPECT_EQ(bar->titleLabel()->text(), "B");
    ASSERT_TRUE(bar->backButton());
    EXPECT_EQ(bar->backButtonTitle(), "A");

    // The item below may name the back button; a left item takes its place.
    a->navigationItem()->setBackBarButtonItem(std::make_shared<BarButtonItem>("返回", nullptr));
    // The change is made on the item of A while B is on top, and the bar follows without another
    // push.
    EXPECT_EQ(bar->backButtonTitle(), "返回");
    auto custom = std::make_shared<Button>(ButtonType::Custom, Rect{0, 20, 44, 44});
    b->navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(custom));
    EXPECT_FALSE(bar->backButton());
    EXPECT_EQ(custom->superview(), bar);
    // The bar places the button itself: its old origin (0, 20) is replaced, its size of 44 by 44
    // is kept.
    EXPECT_EQ(custom->frame(), Rect(NavigationBar::kItemMargin, 0, 44, 44));

    // A later title reaches the bar at once.
    b->setTitle("详情");
    EXPECT_EQ(bar->titleLabel()->text(), "详情");
    // The title stays centred on the whole bar, 187.5, although there is an item on the left.
    EXPECT_EQ(bar->titleLabel()->center().x, 375.0 / 2);
}

TEST_F(Navigation, TheBackButtonPopsUnlessTheTopScreenKeepsItself) {
    class Keeper : public RecordingScreen {
    public:
        using RecordingScreen::RecordingScreen;
        // The back button asks the top screen first; the answer false keeps the screen in place.
        // The counter shows that the question was asked once, so the missing pop is not just a
        // missed tap.
        bool navigationShouldPopOnBackButton() override {
            ++asked;
            return false;
        }
        int asked = 0;
    };
    auto keeper = std::make_shared<Keeper>("K", events);
    navigation->pushViewController(keeper, false);
    // Layout has to run before the button's place on the screen is read, or the tap could go to an
    // outdated position.
    layout();
    const auto back = navigation->navigationBar()->backButton();
    ASSERT_TRUE(back);
    tap(onScreen(*back).center());
    env_.runFor(1);
    EXPECT_EQ(keeper->asked, 1);
    EXPECT_EQ(navigation->topViewController(), keeper);

    // B does not override the question, so the same button pops it. The keeper is now the screen
    // below and has no say in this.
    navigation->pushViewController(b, false);
    layout();
    tap(onScreen(*navigation->navigationBar()->backButton()).center());
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), keeper);
}

TEST_F(Navigation, ItemsActWhenTappedAndImagesTakeTheTint) {
    int taps = 0;
    // The image is black, so a red pixel further down can come from the tint alone.
    const ImagePtr glyph = Image::withColor(Color::black(), {20, 20}, 2);
    auto item = std::make_shared<BarButtonItem>(glyph, [&taps](BarButtonItem&) { ++taps; });
    a->navigationItem()->setRightBarButtonItem(item);
    const auto& bar = navigation->navigationBar();
    bar->setTintColor(Color::red());
    layout();

    const auto& subviews = bar->subviews();
    // A is the root and has no back button, so the first Button among the subviews is the right
    // item.
    const auto right = std::find_if(subviews.begin(), subviews.end(), [](const auto& v) {
        return dynamic_cast<Button*>(v.get()) != nullptr;
    });
    ASSERT_NE(right, subviews.end());
    const auto* button = static_cast<Button*>(right->get());
    ASSERT_TRUE(button->currentImage());
    EXPECT_EQ(button->currentImage()->pixel(10, 10), Color::red());  // full channels are exact
    EXPECT_NEAR(button->frame().maxX(), 375 - NavigationBar::kItemMargin, 1e-9);

    tap(onScreen(**right).center());
    EXPECT_EQ(taps, 1);
    item->setEnabled(false);
    layout();
    // The buttons are looked up again, as an iterator taken before the item changed may no longer
    // be valid. Tapping each of them must leave the count at 1.
    for (const auto& v : bar->subviews()) {
        if (auto* b = dynamic_cast<Button*>(v.get())) tap(onScreen(*b).center());
    }
    EXPECT_EQ(taps, 1);
}

TEST_F(Navigation, HidingTheBarGivesItsRoomToTheScreens) {
    a->setEdgesForExtendedLayout(RectEdge::None);
    layout();
    // With no extended edges the screen gets the room below the bar: 667 - 64 = 603 points.
    EXPECT_EQ(a->view()->frame(), Rect(0, 64, 375, 603));
    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    env_.runFor(NavigationController::kBarAnimationDuration + kFrame);
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    // With the bar hidden the screen starts at 0, so the top 20 points go to it as well.
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 375, 667));
    navigation->setNavigationBarHidden(false, false);
    EXPECT_FALSE(navigation->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->frame(), Rect(0, 64, 375, 603));
}

// The interactive pop.

class InteractivePop : public Navigation {
protected:
    // The base fixture has shown A already; this puts B above it, so there is something to pop.
    InteractivePop() {
        navigation->pushViewController(b, false);
        layout();
        take();
    }
};

TEST_F(InteractivePop, ADragFromTheLeftEdgePastHalfwayPops) {
    EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());
    // Ten moves of 25 points lead from 5 to 255, so B ends up 250 points to the right, past half
    // of 375.
    finger.press({5, 300});
    for (int i = 1; i <= 10; ++i) {
        env_.runFor(kFrame);
        finger.move({5 + 25.0 * i, 300});
        if (i == 1) {
            // Appearance calls start with the drag, but no willMove(nil) yet: the pop can still be
            // called off, so the stack keeps both screens until the finger lifts.
            EXPECT_EQ(take(), (Events{"B.willDisappear", "A.willAppear"}));
        }
    }
    // B follows the finger.
    EXPECT_NEAR(b->view()->frame().origin.x, 250, 1e-6);
    EXPECT_EQ(navigation->viewControllers(), (Stack{a, b}));
    env_.runFor(0.5);  // a slow let-go
    finger.release({255, 300});
    // The release decides for the pop, and now the move is announced. The did calls follow when B
    // has slid the rest of the way.
    EXPECT_EQ(take(), (Events{"B.willMove(nil)"}));
    env_.runFor(kSlide);
    EXPECT_EQ(take(), (Events{"B.didDisappear", "A.didAppear", "B.didMove(nil)"}));
    EXPECT_EQ(navigation->viewControllers(), (Stack{a}));
    // A is alone again, so the gesture is switched off.
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
}

TEST_F(InteractivePop, AShortDragGoesBack) {
    // Slowly: 2 points a frame.
    finger.press({5, 300});
    // Forty moves cover 80 points, from 5 to 85: well short of half the width, 187.5, and too slow
    // to count as a flick.
    for (int i = 1; i <= 40; ++i) {
        env_.runFor(kFrame);
        finger.move({5 + 2.0 * i, 300});
    }
    finger.release({85, 300});
    env_.runFor(kSlide);
    // Going back reverses the appearance: each screen gets the opposite will call and then its did
    // call. There are no move calls, since B never left the stack.
    EXPECT_EQ(take(), (Events{"B.willDisappear", "A.willAppear", "A.willDisappear", "B.willAppear",
                              "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(navigation->viewControllers(), (Stack{a, b}));
    EXPECT_EQ(b->view()->frame(), navigation->view()->bounds());
    EXPECT_FALSE(a->view()->superview());
}

TEST_F(InteractivePop, AQuickFlickPops) {
    // 95 points in three moves is about 32 a frame. The distance is below half the width, so it is
    // the speed that pops.
    drag({5, 300}, {100, 300}, 3);
    env_.runFor(kSlide);
    EXPECT_EQ(navigation->viewControllers(), (Stack{a}));
}

TEST_F(InteractivePop, ADragAwayFromTheEdgeOrUpwardsPopsNothing) {
    // The first drag is long enough but starts 120 points from the edge. The second starts at the
    // edge but goes 200 points down and just 10 across.
    drag({120, 300}, {370, 300});
    drag({5, 300}, {15, 500});
    env_.runFor(1);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(navigation->viewControllers(), (Stack{a, b}));
}

// With a tab bar.

class NavigationInTabs : public ScreenTest {
protected:
    // The navigation stack is the first tab and therefore the one on show. The events of the setup
    // are discarded.
    NavigationInTabs() {
        tabs->setViewControllers({navigation, screen("other")});
        app.setRootViewController(tabs);
        layout();
        take();
    }

    std::shared_ptr<RecordingScreen> a = screen("A");
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(a);
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
};

TEST_F(NavigationInTabs, ScreensThatHideTheBottomBarTakeTheTabBarAwayWhileInTheStack) {
    a->setEdgesForExtendedLayout(RectEdge::None);
    layout();
    // The navigation bar ends at 64 and the tab bar takes 49 at the bottom: 667 - 64 - 49 = 554.
    EXPECT_EQ(a->view()->frame(), Rect(0, 64, 375, 554));

    auto plain = screen("P");
    plain->setEdgesForExtendedLayout(RectEdge::None);
    navigation->pushViewController(plain, false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(plain->view()->frame(), Rect(0, 64, 375, 554));

    auto hiding = screen("H");
    hiding->setEdgesForExtendedLayout(RectEdge::None);
    hiding->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(hiding, true);
    // The screen has its final height, 603, from the start of the slide, while the tab bar is
    // still visible.
    EXPECT_EQ(hiding->view()->frame().size.height, 667 - 64 + 0.0);
    EXPECT_FALSE(tabs->tabBar()->isHidden());  // it slides away with the push
    env_.runFor(kSlide + kFrame);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // Hiding by the stack is kept apart from hiding by an explicit call, so the bar can return by
    // itself.
    EXPECT_FALSE(tabs->isTabBarHiddenExplicitly());

    // Above it, the bar stays away; back below it, the bar returns.
    navigation->pushViewController(screen("Q"), false);
    // Q does not ask for the bar to be hidden, but H is still below it in the stack.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    navigation->popToViewController(plain, true);
    // The pop takes away H and Q together, so the bar is visible from the start of the slide back,
    // not just at its end.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    env_.runFor(kSlide + kFrame);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // The bar is back at its place, 667 - 49 = 618.
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 618, 375, 49));
}

}  // namespace
}  // namespace kit::test
