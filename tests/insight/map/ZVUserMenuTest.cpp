/*
 * Drives the member filter's drop-down menu with real presses on a window and a clock that the
 * test moves on. Opening and closing are animated, so a tap changes the state at once while the
 * views follow later; the tests look both during the slide and after it. A recording delegate
 * counts the openings and keeps the chosen types in order. The tests centre on the slide-out, when
 * the old menu is still there but must not open again.
 */
#include "insight/map/ZVUserMenu.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps every call, so a test can tell one opening from two and see that closing by the title
// chooses nothing.
class RecordingOwner : public ZVUserMenuDelegate {
public:
    void didShowUserTypeMenu() override { ++shown; }
    void didSelectedUserType(int userType) override { chosen.push_back(userType); }
    int shown = 0;
    std::vector<int> chosen;
};

// The member filter at rest over the right third of a 375-point screen view under a 64-point bar,
// tapped by a finger on the window.
class ZVUserMenuTest : public zova::test::RuntimeTest {
protected:
    ZVUserMenuTest() {
        window_->makeKeyAndVisible();
        window_->addSubview(screen_);
        menu_->setDelegate(owner_);
        // This comes to x 251.25 and width 123.75, while a closed menu is expected at exactly 250
        // and 125, a third of 375.
        menu_->setFrame({375 * 0.67, 0, 375 * 0.33, ZVUserMenu::kBarHeight});
        screen_->addSubview(menu_);
        window_->layoutIfNeeded();
    }

    // Layout runs first so that the frame is current. The centre is converted to window
    // coordinates, as the finger presses on the window and not on the view.
    void tap(const kit::View& view) {
        window_->layoutIfNeeded();
        const kit::Rect frame = view.convertRectToView(view.bounds(), window_.get());
        const kit::Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
        finger_.press(centre);
        finger_.release(centre);
        env_.runUntilIdle();
    }
    void tapTitle() { tap(*menu_->userBtn()); }
    // Starts at the view's parent and climbs until it meets the screen view; a view that has been
    // removed has no parent and gives false.
    bool inTree(const std::shared_ptr<kit::View>& view) const {
        for (auto ancestor = view->superview(); ancestor; ancestor = ancestor->superview()) {
            if (ancestor == screen_) return true;
        }
        return false;
    }
    // At rest nothing of the open state may remain: no menu, no cover, the frame back at bar
    // height, and the title in its rest colour.
    void expectClosed() {
        EXPECT_FALSE(menu_->menuBgView());
        EXPECT_FALSE(menu_->cover());
        EXPECT_EQ(menu_->frame(), (kit::Rect{250, 0, 125, ZVUserMenu::kBarHeight}));
        ASSERT_EQ(screen_->subviews().size(), 1u);  // the cover has gone with the menu
        EXPECT_EQ(menu_->userBtn()->titleColorForState(kit::ControlState::Normal),
                  ZV::colorWithHexString(ZVUserMenu::kRestColor, 1));
    }

    std::shared_ptr<kit::Window> window_ = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<kit::View> screen_ = std::make_shared<kit::View>(kit::Rect{0, 64, 375, 603});
    std::shared_ptr<ZVUserMenu> menu_ = ZVUserMenu::init();
    std::shared_ptr<RecordingOwner> owner_ = std::make_shared<RecordingOwner>();
    kit::PointerInput finger_{*window_, env_.clock()};
};

TEST_F(ZVUserMenuTest, ATapOnTheTitleWhileTheMenuSlidesAwayDoesNotOpenItAgain) {
    tapTitle();
    // Long enough for the slide to finish; the later waits of 0.35 serve the same end.
    env_.runFor(0.35);
    ASSERT_EQ(owner_->shown, 1);
    // Holding the first menu keeps it alive after it leaves the screen, so comparing pointers
    // later cannot be fooled by a new menu at the same address.
    const auto opened = menu_->menuBgView();
    ASSERT_TRUE(opened && inTree(opened));
    // Two items hang directly below the bar, in the same column as the button.
    EXPECT_EQ(opened->frame(), (kit::Rect{250, ZVUserMenu::kBarHeight, 125, 2 * ZVUserMenu::kItemHeight}));

    tapTitle();  // closes
    env_.runFor(0.1);
    // The menu is still on screen here, so this tap must be ignored: the count stays at 1, and the
    // slide-out already begun carries on to its end.
    tapTitle();  // 0.1 s into the slide-out
    EXPECT_EQ(owner_->shown, 1);
    EXPECT_EQ(menu_->menuBgView(), opened);  // no second menu
    env_.runFor(0.35);
    expectClosed();
    EXPECT_FALSE(opened->superview());
    EXPECT_TRUE(owner_->chosen.empty());

    tapTitle();  // and it opens again once closed
    env_.runFor(0.35);
    EXPECT_EQ(owner_->shown, 2);
    ASSERT_TRUE(menu_->menuBgView());
    EXPECT_NE(menu_->menuBgView(), opened);
    EXPECT_EQ(menu_->menuBgView()->subviews().size(), 2u);
}

TEST_F(ZVUserMenuTest, AChosenItemRetitlesTheButtonAndTheMenuLeavesWhenItHasSlidAway) {
    tapTitle();
    env_.runFor(0.35);
    const auto opened = menu_->menuBgView();
    ASSERT_TRUE(opened);
    tap(*opened->subviews().at(1));  // "只看非会员"
    EXPECT_EQ(menu_->userBtn()->titleForState(kit::ControlState::Normal), ZVUserMenu::kNonMembersTitle);
    // Type 2 is reported while the menu is still sliding, so the owner does not wait for the
    // animation.
    EXPECT_EQ(owner_->chosen, std::vector<int>{2});
    EXPECT_EQ(menu_->menuBgView(), opened);  // still sliding away
    env_.runFor(0.35);
    expectClosed();
    EXPECT_FALSE(opened->superview());
}

}  // namespace
