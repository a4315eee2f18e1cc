/*
 * Shows an overlay on a host view and checks its layout, its timing and whether it blocks touches.
 * A button fills the host beneath it, and its tap count tells whether a touch got through. Fades
 * and delays run on the manual clock, so each test advances time itself before checking the state.
 */
#include "platform/ui/HeadsUpView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// The host starts at y 64, while taps are given in window coordinates.
class HeadsUpOverlay : public test::ControlTest {
protected:
    HeadsUpOverlay() {
        host = std::make_shared<View>(Rect{0, 64, 375, 603});
        window->addSubview(host);
        under = std::make_shared<Button>(ButtonType::System, Rect{0, 0, 375, 603});
        under->addTarget([this](Control&) { ++tapsBelow; }, ControlEvents::TouchUpInside);
        host->addSubview(under);
    }

    std::shared_ptr<View> host;
    std::shared_ptr<Button> under;
    int tapsBelow = 0;
};

TEST_F(HeadsUpOverlay, ShowsOverTheHostCentringItsContentAndTakesTheTouches) {
    auto hud = HeadsUpView::showAddedTo(*host, true);
    auto pill = std::make_shared<View>(Rect{0, 0, 120, 50});
    hud->setBezelColor(Color::clear());
    hud->setCustomView(pill);
    hud->layoutIfNeeded();
    EXPECT_EQ(hud->frame(), host->bounds());
    EXPECT_EQ(pill->frame().center(), host->bounds().center());
    EXPECT_TRUE(hud->isShowing());
    settle(0.5);
    EXPECT_DOUBLE_EQ(hud->alpha(), 1);
    tap({187, 300});
    EXPECT_EQ(tapsBelow, 0);

    hud->setLabelText("L O A D I N G");
    hud->layoutIfNeeded();
    EXPECT_LT(pill->frame().maxY(), hud->label().frame().minY());  // the label under the content
}

TEST_F(HeadsUpOverlay, HidingAfterADelayFadesItOutAndTakesItFromTheHost) {
    auto hud = HeadsUpView::showAddedTo(*host, false);
    hud->hideAfterDelay(true, 2);
    env_.runFor(1.9);
    EXPECT_TRUE(hud->isShowing());
    // Now 2.1 seconds have passed: the delay of 2 is over but the fade is not. The overlay no
    // longer counts as showing, yet it stays in the host until the fade ends.
    env_.runFor(0.2);
    EXPECT_FALSE(hud->isShowing());
    tap({187, 300});  // on its way out it takes no touches
    EXPECT_EQ(tapsBelow, 1);
    EXPECT_EQ(hud->superview(), host);
    settle(1);
    EXPECT_FALSE(hud->superview());
}

TEST_F(HeadsUpOverlay, ShowingAgainDuringTheFadeOutKeepsIt) {
    auto hud = HeadsUpView::showAddedTo(*host, false);
    hud->setRemovesFromSuperviewOnHide(true);
    hud->hide(true);
    env_.runFor(0.1);
    // Showing again must also cancel the removal that the running fade would end with. The second
    // that follows is long enough for a leftover removal to happen.
    hud->show(false);
    settle(1);
    EXPECT_EQ(hud->superview(), host);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(HeadsUpView::hideFor(*host, false));
    EXPECT_FALSE(hud->superview());
    // The return value tells whether there was an overlay to hide; the unanimated call above has
    // already removed it.
    EXPECT_FALSE(HeadsUpView::hideFor(*host, false));
}

TEST_F(HeadsUpOverlay, AHiddenOverlayLetsTouchesThrough) {
    auto hud = HeadsUpView::showAddedTo(*host, false);
    hud->setHidden(true);
    tap({187, 300});
    EXPECT_EQ(tapsBelow, 1);
    hud->setHidden(false);
    tap({187, 300});
    // The count stays at 1 because the overlay, visible again, takes this tap.
    EXPECT_EQ(tapsBelow, 1);
}

}  // namespace
}  // namespace kit
