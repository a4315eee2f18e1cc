/*
 * Exercises the tab bar controller as the delegate builds it: tab choice and its analytics, the
 * back button on pushed screens, and the plus menu with its overlay. Taps go through the
 * automation driver, so views lying in front of others matter, as they do for a finger. Time moves
 * only when the driver advances it, which lets a test look at a menu or fade halfway. Event
 * records collect in one file during a test, so repeated rounds compare only what was added or the
 * last entry.
 */
#include "app/shell/ZVTabBarController.h"

#include "app/shell/ZVModalView.h"
#include "app/shell/ZVNavigationController.h"
#include "foundation/ui/FCXPathMenu.h"
#include "platform/net/URLSession.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarButton.h"
#include "tests/app/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace zova::test {
namespace {

class ZVTabBarControllerTest : public ShellFixture {
protected:
    std::shared_ptr<kit::NavigationController> tab(std::size_t index) const {
        return std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers().at(index));
    }

    void tapTab(std::size_t index) {
        ASSERT_TRUE(driver.tap(*tabs->tabBar()->buttons().at(index))) << driver.lastError();
    }

    // A drag that starts and ends at one point in no time is a tap at that place. It hits whatever
    // lies in front there, where tapping a view would aim at that view.
    void tapAt(kit::Point point) { ASSERT_TRUE(driver.drag(point, point, 0)) << driver.lastError(); }

    // Only for the plus line: with the CRM line there is no plus view to dereference. The cast is
    // unchecked and relies on the first subview being the button.
    kit::Button& plusButton() const {
        return static_cast<kit::Button&>(*tabs->plusBgView()->subviews().at(0));
    }

    // The plus menu's overlay in the window, or null.
    std::shared_ptr<ZVModalView> overlay() const {
        // The overlay is looked for among the window's direct subviews, since it covers the whole
        // window and not just the tabs.
        for (const auto& view : app.window()->subviews()) {
            if (auto modal = std::dynamic_pointer_cast<ZVModalView>(view)) return modal;
        }
        return nullptr;
    }

    // The screen's back button, when its left item is one.
    static kit::Button* backButton(kit::ViewController& screen) {
        const auto& item = screen.navigationItem()->leftBarButtonItem();
        // Null when there is no left item, when it has no custom view or when that view is not a
        // button.
        auto* const button = item ? dynamic_cast<kit::Button*>(item->customView().get()) : nullptr;
        // A tab's root may carry the menu button instead.
        return button && button->tag() != StandInScreen::kMenuButtonTag ? button : nullptr;
    }
};

TEST_F(ZVTabBarControllerTest, TheProductLineChoosesTheMiddleTabAndWhetherItCanBeSelected) {
    // With the CRM line the middle tap selects tab 1 and sends its page event. With the plus line
    // the selection stays at 0 and nothing is sent.
    const struct {
        std::int32_t productLine;
        bool plus;
        const char* middleClass;
        std::size_t selectedAfterMiddleTap;
        std::vector<std::string> events;
    } cases[] = {
        {kCrmLine, false, "ZVCRMListController", 1, {"btn_click_crm_pageView"}},
        {kPlusLine, true, "ZVUpLoadViewController", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productLine);
        signIn(c.productLine);
        buildShell();
        ASSERT_EQ(tabs->viewControllers().size(), 3u);
        EXPECT_EQ(tab(0)->topViewController()->className(), "ZVLineChartViewController");
        EXPECT_EQ(tab(1)->topViewController()->className(), c.middleClass);
        EXPECT_EQ(tab(2)->topViewController()->className(), "ZVAroundShopViewController");
        EXPECT_TRUE(std::dynamic_pointer_cast<ZVNavigationController>(tab(1)));
        ASSERT_EQ(tabs->plusBgView() != nullptr, c.plus);
        if (c.plus) {
            // The middle third of a bar 375 points wide. It begins 2 points above the bar and ends
            // at y 46.
            EXPECT_EQ(tabs->plusBgView()->frame(), kit::Rect(125, -2, 125, 48));
            EXPECT_EQ(tabs->tabBar()->subviews().back(), tabs->plusBgView()) << "in front of the bar's own views";
            EXPECT_EQ(tab(1)->topViewController()->title(), "");
        }
        // In the second round the file already holds the first round's record, so its length is
        // taken before the tap.
        const auto before = events();
        // The bottom of the middle tab, which the plus view leaves uncovered.
        const kit::Rect bar = tabs->tabBar()->frame();
        // One point above the lower edge, because the edge itself is already outside the bar.
        tapAt({bar.midX(), bar.maxY() - 1});
        EXPECT_EQ(tabs->selectedIndex(), c.selectedAfterMiddleTap);
        // The CRM home is the page the application times while it is away.
        if (!c.plus) {
            EXPECT_EQ(delegate->currentPage(), "page_view_crm");
        }
        auto sent = events();
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(sent, c.events);
    }
}

TEST_F(ZVTabBarControllerTest, ATabTapSendsTheEventOfTheScreenOnTopOfItsStack) {
    signIn(kCrmLine);
    buildShell();
    tapTab(2);
    tapTab(0);
    tapTab(0);  // the tab already shown sends again
    // Pushed straight onto the stack without animation, so it is on top when the next tap arrives.
    tab(0)->pushViewController(std::make_shared<StandInScreen>("ZVCardViewController"), false);
    tapTab(0);  // a deeper screen sends nothing
    // Four taps leave three records. The full list is compared, which also shows that building the
    // shell and pushing a screen send nothing.
    EXPECT_EQ(events(), (std::vector<std::string>{"btn_click_nearbyBusiness_pageView", "btn_click_dataTrends_pageView",
                                                  "btn_click_dataTrends_pageView"}));
}

// A screen that takes over its own back action. It counts the calls, so a test can tell that it
// was asked exactly once.
class ProcessingScreen : public kit::ViewController, public ZVNavigationController::BackActionProcessing {
public:
    void processBeforeBackAction() override { ++processed; }
    int processed = 0;
};

TEST_F(ZVTabBarControllerTest, PushedScreensGetTheBackButtonWhichPopsOneScreen) {
    signIn(kCrmLine);
    buildShell();
    const auto stack = tab(0);
    EXPECT_EQ(backButton(*stack->viewControllers().front()), nullptr) << "the root has none";

    auto first = std::make_shared<kit::ViewController>();
    auto second = std::make_shared<kit::ViewController>();
    // Both pushes are made before the clock moves, so the second comes while the first is still
    // animating.
    stack->pushViewController(first, true);
    stack->pushViewController(second, true);
    driver.advance(1);
    kit::Button* button = backButton(*second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame().size, kit::Size(44, 44));
    // The negative inset draws the arrow further left, while the button keeps its full 44-point
    // touch area.
    EXPECT_EQ(button->imageEdgeInsets().left, -15);
    EXPECT_EQ(button->imageForState(kit::ControlState::Normal), kit::Image::named("ICON-Back"));

    ASSERT_TRUE(driver.tap(*button)) << driver.lastError();
    driver.advance(1);
    // The stack held the root and two pushed screens; one tap leaves the root and the first.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_EQ(stack->topViewController(), first);

    auto processing = std::make_shared<ProcessingScreen>();
    stack->pushViewController(processing, false);
    driver.advance(1);
    ASSERT_TRUE(driver.tap(*backButton(*processing))) << driver.lastError();
    driver.advance(1);
    // For such a screen the back button calls processBeforeBackAction() in place of popping.
    EXPECT_EQ(processing->processed, 1);
    EXPECT_EQ(stack->topViewController(), processing) << "the screen handles its back action itself";
}

TEST_F(ZVTabBarControllerTest, ThePlusMenuOpensAtOnceAndItsItemsPresentTheirScreens) {
    const struct {
        long tag;
        bool inNavigation;
        const char* className;
        const char* titleText;
        const char* event;
    } cases[] = {
        {1, true, "ZVArbitrationCheckController", "资质认证", "btn_click_arbitration_pageView"},
        {2, false, "ZVPersonMessageViewController", "我的名片", "btn_click_eCard_pageView"},
        {3, false, "ZVPriceViewController", "价格查询", "btn_click_priceList_pageView"},
    };
    // The price query asks for its lists as it loads; without a server they fail.
    kit::URLSession session(env_.loop(), {});
    // One sign-in serves all rounds, while each round builds new tabs, so no screen presented
    // earlier is in the way.
    signIn(kPlusLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        buildShell();
        ASSERT_TRUE(driver.tap(plusButton())) << driver.lastError();
        const auto modal = overlay();
        ASSERT_TRUE(modal);
        EXPECT_EQ(modal->frame(), app.window()->bounds());
        ASSERT_TRUE(modal->pathMenu());
        EXPECT_TRUE(modal->pathMenu()->isExpanding()) << "open as soon as it shows";
        driver.advance(1);

        // Tags count from 1 and the array from 0, so tag 3 is the item at index 2.
        const auto item = modal->pathMenu()->menusArray().at(static_cast<std::size_t>(c.tag - 1));
        ASSERT_TRUE(driver.tap(*item)) << driver.lastError();
        // No time has passed since the tap, so this choice removes the overlay without the fade
        // that closing it otherwise runs.
        EXPECT_EQ(overlay(), nullptr) << "the overlay leaves at once";
        const auto presented = tabs->presentedViewController();
        ASSERT_TRUE(presented);
        std::shared_ptr<kit::ViewController> screen = presented;
        // The first item's screen comes inside a plain navigation controller, not the tabs' own
        // kind, so the screen has to be taken from its top. The other two are presented directly.
        if (c.inNavigation) {
            const auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(presented);
            ASSERT_TRUE(navigation);
            EXPECT_FALSE(std::dynamic_pointer_cast<ZVNavigationController>(presented));
            screen = navigation->topViewController();
        }
        EXPECT_EQ(screen->className(), c.className);
        const auto base = std::dynamic_pointer_cast<ZVBaseViewController>(screen);
        ASSERT_TRUE(base);
        EXPECT_EQ(base->titleText(), c.titleText);
        EXPECT_EQ(events().back(), c.event);
        // The presentation must finish before the title can be found on screen.
        driver.advance(1);
        EXPECT_TRUE(driver.expectView(kit::ViewQuery::withText(c.titleText), true)) << driver.lastError();
    }
}

TEST_F(ZVTabBarControllerTest, ThePlusOverlayFadesOutWhenClosedWithoutAChoice) {
    signIn(kPlusLine);
    buildShell();
    // Both ways of closing run in the same shell, so the second round also shows that the plus
    // button works again after the overlay has gone.
    for (const bool onMainButton : {true, false}) {
        SCOPED_TRACE(onMainButton ? "main button" : "dimmed area");
        ASSERT_TRUE(driver.tap(plusButton())) << driver.lastError();
        const auto modal = overlay();
        ASSERT_TRUE(modal);
        driver.advance(1);
        if (onMainButton) {
            ASSERT_TRUE(driver.tap(*modal->pathMenu()->mainButton())) << driver.lastError();
        } else {
            tapAt({40, 120});
        }
        // The menu folds at once, while the overlay stays in the window until its fade is over.
        EXPECT_FALSE(modal->pathMenu()->isExpanding());
        // Two steps of 0.3 seconds bracket the fade: it is still running after the first and
        // finished by 0.6.
        driver.advance(0.3);
        EXPECT_EQ(overlay(), modal) << "still fading";
        tapAt({40, 120});  // a touch on the fading overlay changes nothing
        EXPECT_FALSE(modal->pathMenu()->isExpanding());
        driver.advance(0.3);
        EXPECT_EQ(overlay(), nullptr);
        // Closing without a choice must not present a screen.
        EXPECT_FALSE(tabs->presentedViewController());
    }
}

}  // namespace
}  // namespace zova::test
