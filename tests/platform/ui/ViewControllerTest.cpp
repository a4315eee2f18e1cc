/*
 * Checks the life of a screen: loading its view, sharing its title, joining containers, and
 * appearing or disappearing as it is presented and dismissed. Recording screens write their
 * callbacks as strings such as "A.willAppear" into a shared log. The fixture tests empty that log
 * with take() after each step, so every comparison covers just the events since the last one.
 * Animated steps send their "will" calls at once and their "did" calls when the clock, moved with
 * env_.runFor, passes the end of the slide.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kit::test {
namespace {

using Events = EventLog;

// Neither creating the screen nor asking isViewLoaded may load the view. The first view() call
// does, and a second one returns the same object without another viewDidLoad.
TEST(ViewControllerView, LoadsOnFirstAccessOnlyAndRunsViewDidLoadOnce) {
    zova::test::TestRuntime env;
    auto log = std::make_shared<EventLog>();
    auto screen = std::make_shared<RecordingScreen>("A", log);
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_TRUE(log->empty());

    const std::shared_ptr<View> view = screen->view();
    ASSERT_TRUE(view);
    EXPECT_EQ(screen->view(), view);
    EXPECT_EQ(*log, Events{"A.viewDidLoad"});
    EXPECT_EQ(view->frame(), Rect(0, 0, 375, 667));
}

TEST(ViewControllerView, LayoutOfTheViewReachesTheScreen) {
    zova::test::TestRuntime env;
    auto screen = std::make_shared<RecordingScreen>("A", std::make_shared<EventLog>());
    const auto& view = screen->view();
    // Settles the layout still pending from loading, so that the count taken next is a baseline
    // and the new frame accounts for exactly one more pass.
    view->layoutIfNeeded();
    const int before = screen->layoutCount();
    view->setFrame({0, 0, 200, 300});
    view->layoutIfNeeded();
    EXPECT_EQ(screen->layoutCount(), before + 1);
}

TEST(ViewControllerView, AViewOfItsOwnFromLoadView) {
    class Custom : public ViewController {
    protected:
        // An override has to hand its view over through setView. The view keeps its own 10 by 20
        // frame and is not stretched to the default 375 by 667.
        void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 10, 20})); }
    };
    zova::test::TestRuntime env;
    auto screen = std::make_shared<Custom>();
    EXPECT_EQ(screen->view()->frame(), Rect(0, 0, 10, 20));
}

// The title is set once before the items are first asked for and once after, so it has to reach
// them both when they are made and when they already exist.
TEST(ViewControllerItems, TheTitleReachesTheNavigationAndTabItems) {
    zova::test::TestRuntime env;
    auto screen = std::make_shared<ViewController>();
    screen->setTitle("效果控");
    EXPECT_EQ(screen->navigationItem()->title(), "效果控");
    EXPECT_EQ(screen->tabBarItem()->title(), "效果控");
    screen->setTitle("CRM");
    EXPECT_EQ(screen->navigationItem()->title(), "CRM");
    EXPECT_EQ(screen->tabBarItem()->title(), "CRM");

    // A navigation stack shows its root's tab item.
    auto item = std::make_shared<TabBarItem>("比邻", nullptr, nullptr);
    screen->setTabBarItem(item);
    // The stack hands out the very item object of its root, so setting the stack's title below
    // renames the item the root holds as well.
    auto navigation = std::make_shared<NavigationController>(screen);
    EXPECT_EQ(navigation->tabBarItem(), item);
    navigation->setTitle("效果控");
    EXPECT_EQ(item->title(), "效果控");
}

// A screen that stands in for a class of another name.
class StandIn : public ViewController {
public:
    std::string className() const override { return "ChartScreen"; }
};

TEST(ViewControllerItems, TheClassNameIsTheDynamicClassWithoutItsNamespace) {
    zova::test::TestRuntime env;
    EXPECT_EQ(ViewController().className(), "ViewController");
    // Asked through a base class pointer, so the name has to come from the object's real type. An
    // override of className takes precedence over that.
    const std::shared_ptr<ViewController> navigation = std::make_shared<NavigationController>();
    EXPECT_EQ(navigation->className(), "NavigationController");
    const std::shared_ptr<ViewController> standIn = std::make_shared<StandIn>();
    EXPECT_EQ(standIn->className(), "ChartScreen");
}

class Containment : public ScreenTest {};

// Each operation sends one half of the pair: adding does not send didMove(P), and removing does
// not send willMove(nil).
TEST_F(Containment, AddingTellsWillMoveAndRemovingTellsDidMoveOnly) {
    auto parent = screen("P");
    auto child = screen("C");
    parent->addChildViewController(child);
    EXPECT_EQ(take(), (Events{"C.willMove(P)"}));
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers(), std::vector<std::shared_ptr<ViewController>>{child});

    child->removeFromParentViewController();
    EXPECT_EQ(take(), (Events{"C.didMove(nil)"}));
    EXPECT_FALSE(child->parentViewController());
    EXPECT_TRUE(parent->childViewControllers().empty());
}

// The old parent is left completely before the new one is announced, so the child is never listed
// under two parents.
TEST_F(Containment, AChildAddedElsewhereLeavesItsFormerParentFirst) {
    auto first = screen("P");
    auto second = screen("Q");
    auto child = screen("C");
    first->addChildViewController(child);
    take();
    second->addChildViewController(child);
    EXPECT_EQ(take(), (Events{"C.didMove(nil)", "C.willMove(Q)"}));
    EXPECT_TRUE(first->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), second);
}

// The chain is leaf, navigation, tabs, container, and each lookup climbs it to the nearest
// controller of the wanted kind. The menu hangs directly under the container, so it finds no
// navigation controller. The search starts above the asking screen, so the container does not find
// itself.
TEST_F(Containment, ChildrenReachTheirContainers) {
    auto leaf = screen("leaf");
    auto navigation = std::make_shared<NavigationController>(screen("root"));
    navigation->pushViewController(leaf, false);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({navigation});
    auto menu = screen("menu");
    auto container = std::make_shared<SideMenuViewController>(tabs, menu);

    EXPECT_EQ(leaf->navigationController(), navigation);
    EXPECT_EQ(leaf->tabBarController(), tabs);
    EXPECT_EQ(leaf->sideMenuViewController(), container);
    EXPECT_EQ(menu->sideMenuViewController(), container);
    EXPECT_FALSE(menu->navigationController());
    EXPECT_FALSE(container->sideMenuViewController());
}

// Presentation: the root screen A presents B over the window.
class Presentation : public ScreenTest {
protected:
    Presentation() {
        app.setRootViewController(a);
        // Drops what A logged while becoming the root, so each test starts with an empty log.
        take();
    }

    std::shared_ptr<RecordingScreen> a = screen("A");
    std::shared_ptr<RecordingScreen> b = screen("B");
    // Raised by the completion handlers, which shows that each ran, and ran once.
    int completions = 0;
};

// Presenting loads B's view first and then tells the leaving screen before the arriving one. That
// order holds for both the "will" and the "did" calls, and for the dismissal with the roles
// swapped.
TEST_F(Presentation, AnimatedPresentAndDismissCallInOrderAndCompleteAtTheEnd) {
    a->presentViewController(b, true, [this] { ++completions; });
    EXPECT_EQ(take(), (Events{"B.viewDidLoad", "A.willDisappear", "B.willAppear"}));
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    EXPECT_EQ(b->view()->superview(), app.window());

    // Halfway through the slide nothing more may be reported and the completion must still wait.
    env_.runFor(ViewController::kPresentationDuration / 2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(completions, 0);
    env_.runFor(ViewController::kPresentationDuration);
    EXPECT_EQ(take(), (Events{"A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(b->view()->frame(), app.window()->bounds());

    b->dismissViewControllerAnimated(true, [this] { ++completions; });
    EXPECT_EQ(take(), (Events{"B.willDisappear", "A.willAppear"}));
    // The leaving view stays in the window for as long as it slides; it is taken out, and the
    // links between the screens cleared, only at the end.
    EXPECT_EQ(b->view()->superview(), app.window());
    env_.runFor(ViewController::kPresentationDuration + 0.1);
    EXPECT_EQ(take(), (Events{"B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(b->view()->superview());
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_FALSE(b->presentingViewController());
}

// The events and their order are those of the animated case, but all of them and the completion
// happen before the call returns. The dismissal is asked of the presenter here, which works as
// well as asking the presented screen.
TEST_F(Presentation, WithoutAnimationEverythingHappensAtOnce) {
    a->presentViewController(b, false, [this] { ++completions; });
    EXPECT_EQ(take(), (Events{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(completions, 1);
    a->dismissViewControllerAnimated(false, [this] { ++completions; });
    EXPECT_EQ(take(), (Events{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(completions, 2);
}

// The root inside the stack asks, but the stack is what becomes the presenter. In the same way the
// inner screen M finds its presenter through the container that was presented.
TEST_F(Presentation, AChildPresentsAndDismissesThroughTheTopmostContainer) {
    auto navigation = std::make_shared<NavigationController>(screen("root"));
    app.setRootViewController(navigation);
    auto modalRoot = screen("M");
    auto modal = std::make_shared<NavigationController>(modalRoot);
    navigation->topViewController()->presentViewController(modal, false);
    EXPECT_EQ(navigation->presentedViewController(), modal);
    EXPECT_EQ(modalRoot->presentingViewController(), navigation);

    // The child of the presented stack closes the whole stack.
    modalRoot->dismissViewControllerAnimated(false);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_FALSE(modal->view()->superview());
}

// A shows B and B shows C, so dismissing from A has to take away both. B had already disappeared
// and gets no further events, but its view and its links must still be cleaned up.
TEST_F(Presentation, DismissingTakesAwayWhatThePresentedScreenPresentsInTurn) {
    auto c = screen("C");
    a->presentViewController(b, false);
    b->presentViewController(c, false);
    take();
    EXPECT_EQ(c->presentingViewController(), b);

    // B went off the screen when C came; only C and A move now.
    EXPECT_EQ(b->appearanceState(), AppearanceState::Disappeared);
    a->dismissViewControllerAnimated(true);
    EXPECT_EQ(take(), (Events{"C.willDisappear", "A.willAppear"}));
    env_.runFor(1);
    EXPECT_EQ(take(), (Events{"C.didDisappear", "A.didAppear"}));
    EXPECT_FALSE(b->presentedViewController());
    EXPECT_FALSE(c->presentingViewController());
    EXPECT_FALSE(b->view()->superview());
    EXPECT_FALSE(c->view()->superview());
}

// Each refused request has to leave the screens alone and must not run its completion, so the one
// completion counted belongs to B. Five requests are refused but four lines are logged, so one of
// the refusals is silent.
TEST_F(Presentation, RequestsThatCannotBeMetChangeNothing) {
    std::vector<std::string> lines;
    const auto previous = Log::setSink([&lines](std::string_view line) { lines.emplace_back(line); });

    a->presentViewController(nullptr, true, [this] { ++completions; });
    a->presentViewController(b, true, [this] { ++completions; });
    // A second presentation while one is under way, or while one shows.
    a->presentViewController(screen("X"), false, [this] { ++completions; });
    // Lets B's slide finish: the request before this meets a slide under way, the one after it a
    // screen that is already showing.
    env_.runFor(1);
    a->presentViewController(screen("Y"), false, [this] { ++completions; });
    // A screen that is not on the screen cannot present.
    screen("Z")->presentViewController(screen("W"), false, [this] { ++completions; });
    // Nothing to dismiss.
    screen("V")->dismissViewControllerAnimated(false, [this] { ++completions; });
    Log::setSink(previous);

    EXPECT_EQ(completions, 1);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(lines.size(), 4u);
}

// Replacing the root finishes the slide early and runs its completion on the spot. Running the
// clock past the planned end must not run it again, and B must end up disappeared, not halfway
// through appearing.
TEST_F(Presentation, ReplacingTheRootEndsAPresentationUnderWay) {
    a->presentViewController(b, true, [this] { ++completions; });
    env_.runFor(0.1);
    // The root is replaced before the slide ends: the presented screen leaves with it.
    app.setRootViewController(screen("R"));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(b->view()->superview());
    env_.runFor(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(b->appearanceState(), AppearanceState::Disappeared);
}

// Four of the eight calls count. An end without a begin is ignored, and so is a begin toward the
// state the screen is already in or moving to. The view gets loaded before willAppear although the
// test never asks for it.
TEST(ViewControllerAppearance, TheStateMachineIgnoresCallsThatDoNotMoveIt) {
    zova::test::TestRuntime env;
    auto log = std::make_shared<EventLog>();
    auto screen = std::make_shared<RecordingScreen>("A", log);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(false, false);
    screen->beginAppearanceTransition(true, false);
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_EQ(*log, (Events{"A.viewDidLoad", "A.willAppear", "A.didAppear", "A.willDisappear", "A.didDisappear"}));
}

// The bars take 64 at the top and 49 at the bottom, and an extended edge lets the content run
// under its bar. With no edge extended the height is 667 - 64 - 49 = 554; with the top alone it is
// 667 - 49 = 618, starting at 0; with the bottom alone it is 667 - 64 = 603, starting at 64.
TEST(ViewControllerLayout, ExtendedEdgesDecideWhereTheContentStands) {
    zova::test::TestRuntime env;
    struct Case {
        RectEdge edges;
        Rect frame;
    };
    const Rect area{0, 0, 375, 667};
    const Case cases[] = {
        {RectEdge::All, area},
        {RectEdge::None, {0, 64, 375, 554}},
        {RectEdge::Top, {0, 0, 375, 618}},
        {RectEdge::Bottom, {0, 64, 375, 603}},
    };
    // Makes contentFrame callable from the test by naming it in a public section.
    class Probe : public ViewController {
    public:
        using ViewController::contentFrame;
    };
    for (const Case& c : cases) {
        Probe screen;
        screen.setEdgesForExtendedLayout(c.edges);
        EXPECT_EQ(Probe::contentFrame(screen, area, 64, 49), c.frame);
    }
}

}  // namespace
}  // namespace kit::test
