/*
 * Checks how the tab bar controller selects, replaces and lays out its tabs, and how the bar draws
 * them. The fixture puts three recording screens under one controller; taps go through the window
 * to the bar's buttons, while selection from code goes straight to the controller. Two logs are
 * kept apart: the listener's calls hold what the delegate was asked and told, and take() returns
 * the loading, appearance and parent events of the screens. The shared tab item appearance is
 * reset before and after each test of the fixture.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kit::test {
namespace {

using Events = EventLog;

// Colours drawn into a bitmap come back in 8-bit steps.
::testing::AssertionResult near(const Color& shown, const Color& expected) {
    // One 8-bit step, about 0.0039. The four channels are compared separately, alpha included, and
    // one that is further off fails the whole colour.
    const double tolerance = 1.0 / 255;
    if (std::abs(shown.r - expected.r) <= tolerance && std::abs(shown.g - expected.g) <= tolerance &&
        std::abs(shown.b - expected.b) <= tolerance && std::abs(shown.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << shown.r << ", " << shown.g << ", " << shown.b << ", " << shown.a
                                         << ") instead of (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

// Records the delegate calls and refuses the tabs it is told to.
class TabListener : public TabBarControllerDelegate {
public:
    // The question is logged before it is answered, so a refused tab leaves a "should" entry with
    // no "did" after it.
    bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController& controller) override {
        calls.push_back("should " + controller.title());
        return controller.title() != refused;
    }
    void tabBarControllerDidSelectViewController(TabBarController&, ViewController& controller) override {
        calls.push_back("did " + controller.title());
    }

    std::vector<std::string> calls;
    std::string refused;
};

// Three tabs A, B, C as the application's root screen.
class Tabs : public ScreenTest {
protected:
    // The appearance is cleared before the tabs are handed over, so colours left by another test
    // cannot reach these buttons. The final take() drops the events of the first appearance.
    Tabs() {
        TabBarItem::appearance() = {};
        tabs->setViewControllers({a, b, c});
        tabs->setDelegate(listener);
        app.setRootViewController(tabs);
        layout();
        take();
    }
    ~Tabs() override { TabBarItem::appearance() = {}; }

    // The centre of the tab's button on the screen.
    Point tabCenter(std::size_t index) const { return onScreen(*tabs->tabBar()->buttons().at(index)).center(); }

    std::shared_ptr<RecordingScreen> a = screen("A");
    std::shared_ptr<RecordingScreen> b = screen("B");
    std::shared_ptr<RecordingScreen> c = screen("C");
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
    std::shared_ptr<TabListener> listener = std::make_shared<TabListener>();
};

TEST_F(Tabs, TheFirstTabShowsAboveTheBar) {
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->selectedViewController(), a);
    EXPECT_EQ(a->view()->superview(), tabs->view());
    // A tab's view is loaded when it is first selected, so a tab that has not been shown must not
    // have one.
    EXPECT_FALSE(b->isViewLoaded());
    // The bar is 49 points high and sits at the bottom: 667 - 49 = 618. The three buttons share
    // the width evenly, 375 / 3 = 125 each.
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 618, 375, 49));
    ASSERT_EQ(tabs->tabBar()->buttons().size(), 3u);
    EXPECT_EQ(tabs->tabBar()->buttons()[1]->frame(), Rect(125, 0, 125, 49));
    EXPECT_EQ(tabs->tabBar()->buttons()[1]->titleLabel()->text(), "B");
}

TEST_F(Tabs, ATapAsksTheDelegateSwitchesAtOnceAndTellsIt) {
    tap(tabCenter(1));
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"should B", "did B"}));
    EXPECT_EQ(tabs->selectedViewController(), b);
    // The new view is loaded before the old screen starts to leave, and the two appearance changes
    // interleave. All of it is logged by the end of the tap, so there is no transition to wait
    // for.
    EXPECT_EQ(take(), (Events{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_FALSE(a->view()->superview());
    EXPECT_EQ(tabs->tabBar()->selectedItem(), b->tabBarItem());

    // The tab already shown: told again, nothing moves.
    tap(tabCenter(1));
    EXPECT_EQ(listener->calls.back(), "did B");
    EXPECT_EQ(listener->calls.size(), 4u);
    EXPECT_TRUE(take().empty());
}

TEST_F(Tabs, ARefusedTabIsNotSelected) {
    listener->refused = "C";
    tap(tabCenter(2));
    // The refusal stops the switch before anything is loaded or told: no "did" call, and no event
    // from the screens.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"should C"}));
    EXPECT_EQ(tabs->selectedViewController(), a);
    EXPECT_TRUE(take().empty());
}

TEST_F(Tabs, SelectingFromCodeTellsNoDelegate) {
    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedViewController(), c);
    EXPECT_TRUE(listener->calls.empty());
    // Index 7 is past the three tabs; the request is ignored and the last valid selection stays.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedViewController(), c);
}

TEST_F(Tabs, ReplacingTheTabsKeepsTheSelectedOneOrFallsBackToTheFirst) {
    tabs->setSelectedIndex(1);
    take();
    auto d = screen("D");
    // The selected screen is recognised by identity, not by position. It stays on screen
    // throughout, so it logs nothing: the screens that left are released first, then the new one
    // is taken in.
    tabs->setViewControllers({d, b});
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(take(), (Events{"A.willMove(nil)", "A.didMove(nil)", "C.willMove(nil)", "C.didMove(nil)", "D.willMove()",
                              "D.didMove()"}));

    // B is no longer in the list, so the selection falls back to the first entry.
    tabs->setViewControllers({c});
    EXPECT_EQ(tabs->selectedViewController(), c);
    const Events moved = take();
    // The leaving screen finishes disappearing before the new one comes in, unlike a switch
    // between tabs. Just the first two events and the last are fixed here; the order of the moves
    // and the loading between them is left open.
    EXPECT_EQ(std::vector<std::string>(moved.begin(), moved.begin() + 2), (Events{"B.willDisappear", "B.didDisappear"}));
    EXPECT_EQ(moved.back(), "C.didAppear");
}

TEST_F(Tabs, TitlesTakeTheSharedColoursPerStateAndImagesTheirRenderingMode) {
    // Set before the tabs are handed over again below, so the buttons read these colours; the
    // fixture's destructor clears them.
    TabBarItem::appearance().setTitleColor(Color(0x3E / 255.0, 0x77 / 255.0, 0x93 / 255.0), ControlState::Normal);
    TabBarItem::appearance().setTitleColor(Color(0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0), ControlState::Selected);
    const ImagePtr red = Image::withColor(Color::red(), {24, 24}, 2);
    // With no selected image the templated item has one shape for both states. The other item
    // brings a green selected image, so its two states can be told apart by colour.
    auto templated = std::make_shared<TabBarItem>("T", red, nullptr);
    auto original = std::make_shared<TabBarItem>("O", red, Image::withColor(Color::green(), {24, 24}, 2));
    original->setImageRenderingMode(ImageRenderingMode::AlwaysOriginal);
    b->setTabBarItem(templated);
    c->setTabBarItem(original);
    // Handing over the same screens again, followed by a layout pass, brings the changed items
    // into the bar before the buttons are read.
    tabs->setViewControllers({a, b, c});
    layout();

    const auto& buttons = tabs->tabBar()->buttons();
    // The first tab is the selected one, so it shows the selected colour while its neighbour shows
    // the normal one.
    EXPECT_EQ(buttons[0]->titleLabel()->textColor(), Color(0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0));
    EXPECT_EQ(buttons[1]->titleLabel()->textColor(), Color(0x3E / 255.0, 0x77 / 255.0, 0x93 / 255.0));
    // A template takes the unselected grey; an original keeps its colours, the selected image
    // when selected.
    EXPECT_TRUE(near(buttons[1]->imageView()->image()->pixel(20, 20), TabBar::kUnselectedColor));
    EXPECT_TRUE(near(buttons[2]->imageView()->image()->pixel(20, 20), Color::red()));
    tap(tabCenter(2));
    EXPECT_TRUE(near(buttons[2]->imageView()->image()->pixel(20, 20), Color::green()));
    EXPECT_EQ(buttons[2]->titleLabel()->textColor(), Color(0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0));
    tap(tabCenter(1));
    // No tint is set on the bar here, so a selected template takes the system blue. The red of the
    // source image is gone: a template contributes just its shape.
    EXPECT_TRUE(near(buttons[1]->imageView()->image()->pixel(20, 20), Color::systemBlue()));
}

TEST_F(Tabs, ViewsLaidOverTheBarStayOnTopAndTheBarCanHide) {
    // A view over the middle third, as a centre button would lie.
    int overTaps = 0;
    // Covers the full width of the second button, from 2 points above the bar down to y = 46
    // inside it. The button's centre at y = 24.5 is therefore under this view.
    auto over = std::make_shared<Control>(Rect{125, -2, 125, 48});
    over->addTarget([&overTaps](Control&) { ++overTaps; }, ControlEvents::TouchUpInside);
    tabs->tabBar()->addSubview(over);
    // New items do not cover it.
    b->setTabBarItem(std::make_shared<TabBarItem>("B2", nullptr, nullptr));
    tabs->setViewControllers({a, b, c});
    layout();
    // The last subview is the topmost, so the buttons must be put in below views that others
    // added.
    EXPECT_EQ(tabs->tabBar()->subviews().back(), over);
    tap(tabCenter(1));
    EXPECT_EQ(overTaps, 1);
    // The view on top consumed the tap, so the tab beneath it was not selected.
    EXPECT_EQ(tabs->selectedViewController(), a);

    tabs->tabBar()->setHidden(true);
    EXPECT_TRUE(tabs->isTabBarHiddenExplicitly());
    // The point is inside the first tab's button, at x 0 to 125 and y 618 to 667. A tap on the tab
    // already shown would still ask the delegate, so an empty log proves that the hidden bar takes
    // no touches.
    tap({60, 640});
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(Tabs, ScreensWithoutExtendedEdgesStopAboveTheBar) {
    c->setEdgesForExtendedLayout(RectEdge::None);
    tabs->setSelectedIndex(2);
    layout();
    // The bar's 49 points are taken off the height: 667 - 49 = 618. Once the bar is hidden and a
    // new layout pass has run, the screen gets the full height back.
    EXPECT_EQ(c->view()->frame(), Rect(0, 0, 375, 618));
    tabs->tabBar()->setHidden(true);
    tabs->view()->setNeedsLayout();
    layout();
    EXPECT_EQ(c->view()->frame(), Rect(0, 0, 375, 667));
}

TEST_F(Tabs, LayoutReachesASubclassAfterTheBarIsPlaced) {
    // Notes the bar's frame at the moment the layout hook runs, so a hook called before the bar is
    // placed would leave a different rectangle here.
    class Probe : public TabBarController {
    public:
        Rect barFrameSeen;

    protected:
        void viewDidLayoutSubviews() override { barFrameSeen = tabBar()->frame(); }
    };
    auto probe = std::make_shared<Probe>();
    probe->setViewControllers({screen("P")});
    // The controller is laid out alone, outside any window, at a height of 600, so the bar is
    // expected at 600 - 49 = 551.
    probe->view()->setFrame({0, 0, 375, 600});
    probe->view()->layoutIfNeeded();
    EXPECT_EQ(probe->barFrameSeen, Rect(0, 551, 375, 49));
}

}  // namespace
}  // namespace kit::test
