/*
 * Checks what the application delegate puts at the window's root and how it gets there. Most tests
 * sign a user in, let the delegate build the shell and then inspect the handles that the fixture
 * reads back. Those handles change only when the shell is read again, so after a log-out they
 * still point to the old tabs and menu, which some checks rely on. The transition test reads the
 * shell itself, because buildShell() runs the clock past the animation.
 */
#include "app/AppDelegate.h"

#include "app/login/ZVLoginViewController.h"
#include "app/shell/ZVLeftMenuViewController.h"
#include "app/shell/ZVTabBarController.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "tests/app/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace zova::test {
namespace {

class AppDelegateRootSwitchTest : public ShellFixture {
protected:
    // The screen at the root of a tab's stack.
    std::shared_ptr<kit::ViewController> tabRoot(std::size_t index) const {
        // An index past the last tab throws from at(); a tab that is not a navigation stack gives
        // null. The front of the list is the stack's root, even when other screens are pushed
        // above it.
        const auto stack = std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers().at(index));
        return stack ? stack->viewControllers().front() : nullptr;
    }

    // The transition's image view: an image view straight inside the shell's view, in front.
    std::shared_ptr<kit::ImageView> transitionView() const {
        // The last subview is the one drawn in front. Once the transition is over this gives null
        // or some other image view, so callers compare it with the picture they kept.
        const auto& subviews = container->view()->subviews();
        return subviews.empty() ? nullptr : std::dynamic_pointer_cast<kit::ImageView>(subviews.back());
    }
};

TEST_F(AppDelegateRootSwitchTest, TheShellIsTheTabsInASideMenuSetUpForTheLeftMenu) {
    signIn(kCrmLine);
    buildShell();
    ASSERT_TRUE(container);
    EXPECT_EQ(app.rootViewController(), container);
    EXPECT_EQ(container->contentViewController(), tabs);
    ASSERT_TRUE(menu) << "the left menu is the client's own";
    EXPECT_EQ(container->backgroundImage(), kit::Image::named("background"));
    // Two missing images would also compare equal in the line above, so the image must exist as
    // well.
    EXPECT_TRUE(container->backgroundImage());
    EXPECT_EQ(container->menuPreferredStatusBarStyle(), kit::StatusBarStyle::LightContent);
    EXPECT_EQ(container->delegate(), delegate);
    EXPECT_TRUE(container->contentViewShadowEnabled());
    EXPECT_EQ(container->contentViewShadowColor(), kit::Color::black());
    EXPECT_EQ(container->contentViewShadowOffset(), kit::Size(0, 0));
    EXPECT_DOUBLE_EQ(container->contentViewShadowOpacity(), 0.6);
    EXPECT_DOUBLE_EQ(container->contentViewShadowRadius(), 12);
    EXPECT_TRUE(container->scaleContentView());

    // A second sign-in in the same run builds everything anew; a log-out lets go of the tabs.
    const auto firstTabs = tabs;
    // Holding the old objects keeps their addresses in use, so the later inequality checks cannot
    // be fooled by a new object at the same address.
    const auto firstMenu = menu;
    delegate->setRootControllersWithLoginVc(true);
    EXPECT_FALSE(delegate->tb());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVLoginViewController>(app.rootViewController()));
    EXPECT_FALSE(ZVParamModel::sharedParamModel()->isLogin());
    // No new signIn() is needed: the log-out clears the login flag but leaves the user, whose
    // product line the switch reads.
    buildShell();
    EXPECT_NE(tabs, firstTabs);
    EXPECT_NE(menu, firstMenu);
}

TEST_F(AppDelegateRootSwitchTest, TheUsersLineChoosesTheMiddleTab) {
    struct Tab {
        const char* className;
        const char* title;
        const char* image;  // "": none
    };
    const Tab chart{"ZVLineChartViewController", "效果控", "ICON-DataLine"};
    const Tab around{"ZVAroundShopViewController", "比邻", "ICON-Aroundshop"};
    // The CRM tab needs both the CRM line and a user who is not an agency. The third case has the
    // CRM line with isAgency 1 and still gets the empty middle tab.
    const struct {
        std::int32_t isAgency;
        std::int32_t productLine;
        Tab middle;
    } cases[] = {
        {0, kCrmLine, {"ZVCRMListController", "CRM", "tabbar_crm"}},
        {0, kPlusLine, {"ZVUpLoadViewController", "", ""}},
        {1, kCrmLine, {"ZVUpLoadViewController", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isAgency << " " << c.productLine);
        signIn(c.productLine);
        // Set after signIn(), which makes a fresh user model, and before buildShell(), which
        // chooses the tabs from it.
        ZVParamModel::sharedParamModel()->user()->isAgency = c.isAgency;
        buildShell();
        // A fatal check, since the loop below indexes three tabs.
        ASSERT_EQ(tabs->viewControllers().size(), 3u);
        const Tab expected[] = {chart, c.middle, around};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto screen = tabRoot(i);
            ASSERT_TRUE(screen) << i;
            EXPECT_EQ(screen->className(), expected[i].className) << i;
            EXPECT_EQ(screen->title(), expected[i].title) << i;
            const auto item = screen->tabBarItem();
            ASSERT_TRUE(item) << i;
            EXPECT_EQ(item->title(), expected[i].title) << i;
            // An empty name stands for no image, so the expected value is null and nothing is
            // looked up.
            const kit::ImagePtr image = *expected[i].image ? kit::Image::named(expected[i].image) : nullptr;
            EXPECT_EQ(item->image(), image) << i;
        }
        EXPECT_TRUE(tabRoot(2)->isViewLoaded()) << "the shops-around screen's view is made at once";
        EXPECT_EQ(tabRoot(2)->view()->backgroundColor(), kit::Color::clear());
    }
}

TEST_F(AppDelegateRootSwitchTest, TheSignInScreensPictureFadesAndGrowsAwayInOneSecond) {
    delegate->setRootControllersWithLoginVc(true);
    // Gives the sign-in screen a moment in the window before its picture is taken.
    env_.runFor(0.1);
    const auto signInScreen = app.rootViewController();
    signIn(kCrmLine);
    delegate->setRootControllersWithLoginVc(false);
    // Only reads the handles. buildShell() would run the clock through the whole transition and
    // leave no picture to look at.
    readShell();

    const auto picture = transitionView();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->image()) << "the sign-in screen as it was";
    EXPECT_EQ(picture->image()->size(), signInScreen->view()->bounds().size);
    // Bounds and centre are compared, not the frame: a scale of 2 doubles the frame but leaves
    // these two alone.
    EXPECT_EQ(picture->bounds(), container->view()->bounds());
    EXPECT_EQ(picture->center(), container->view()->bounds().center());
    EXPECT_FALSE(signInScreen->view()->window()) << "the sign-in screen itself has left the window";
    // The view's own properties hold the animation's end values as soon as it starts, so alpha is
    // 0 and the scale is 2 before any time has passed.
    EXPECT_DOUBLE_EQ(picture->alpha(), 0);
    EXPECT_EQ(picture->transform(), kit::AffineTransform::scale(2, 2));

    // Stops one millisecond short of the end and then adds that millisecond, which pins the
    // removal to the transition's duration and not merely to some time after it.
    env_.runFor(AppDelegate::kTransitionDuration - 0.001);
    EXPECT_EQ(picture->superview(), container->view()) << "still fading";
    env_.runFor(0.001);
    EXPECT_FALSE(picture->superview()) << "gone after exactly one second";
    EXPECT_NE(transitionView(), picture);
}

TEST_F(AppDelegateRootSwitchTest, TheLandscapeChartTakesTheTabBarsPlaceUntilItTurnsBack) {
    signIn(kCrmLine);
    buildShell();
    // The frame measured below must be the laid-out one, or the growth would be compared with a
    // stale size.
    app.window()->layoutIfNeeded();
    const auto selected = tabs->selectedViewController();
    ASSERT_TRUE(selected);
    const kit::Rect before = selected->view()->frame();

    delegate->changeOrigen(true);
    const kit::Rect grown = selected->view()->frame();
    EXPECT_EQ(grown.origin, before.origin) << "the top stays";
    EXPECT_DOUBLE_EQ(grown.size.height, before.size.height + AppDelegate::kTabBarHeight);
    EXPECT_EQ(grown.size.width, before.size.width);
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    // Turning back shows the bar again but does not shrink the selected view; its height stays at
    // the grown value.
    delegate->changeOrigen(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(selected->view()->frame().size.height, grown.size.height) << "the chart lays itself out anew";

    // Signed out there are no tabs: nothing happens.
    delegate->setRootControllersWithLoginVc(true);
    // The tabs handle still points to the signed-out shell's controller, so the last check can
    // prove that both calls left it alone.
    const auto root = app.rootViewController();
    const kit::Rect signInFrame = root->view()->frame();
    delegate->changeOrigen(true);
    delegate->changeOrigen(false);
    EXPECT_EQ(app.rootViewController(), root);
    EXPECT_EQ(root->view()->frame(), signInFrame);
    EXPECT_FALSE(tabs->tabBar()->isHidden()) << "the old tabs are not touched";
}

}  // namespace
}  // namespace zova::test
