/*
 * Shows alerts in a test window, taps their buttons and checks the reported indexes, the order of
 * several alerts and the moment an alert disappears. A tap calls the delegate and makes the alert
 * count as no longer visible at once; the view is removed only when the closing animation has run,
 * which settle(1) allows for. The delegate can show the alert again from inside its callback, and
 * that must win over the closing already under way.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {
namespace {

class Clicks : public AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, long index) override {
        clicks.emplace_back(alert.tag(), index);
        // Shows the alert again while its own tap is still being handled.
        if (showAgain) {
            alert.show();
        }
    }
    std::vector<std::pair<long, long>> clicks;
    bool showAgain = false;
};

class AlertViewShowing : public test::ControlTest {
protected:
    std::shared_ptr<AlertView> make(long tag, std::optional<std::string> cancel, std::vector<std::string> others) {
        auto alert = std::make_shared<AlertView>("提示", "第一行\n第二行", delegate, std::move(cancel), std::move(others));
        alert->setTag(tag);
        return alert;
    }

    // Layout runs first so that the button's centre, converted to window coordinates, is where the
    // button is drawn.
    void tapButton(const AlertView& alert, long index) {
        Button* const button = alert.buttonAtIndex(index);
        ASSERT_TRUE(button);
        window->layoutIfNeeded();
        tap(button->convertRectToView(button->bounds(), nullptr).center());
    }

    std::shared_ptr<Clicks> delegate = std::make_shared<Clicks>();
};

TEST_F(AlertViewShowing, TheCancelButtonIsIndexZeroAndATapReportsItsIndex) {
    auto alert = make(11, "取消", {"确定"});
    EXPECT_EQ(alert->addButtonWithTitle("更多"), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    // Three buttons have the indexes 0 to 2, so 3 is out of range and gives no title.
    EXPECT_FALSE(alert->buttonTitleAtIndex(3));
    ASSERT_TRUE(alert->show());
    // Dropping the test's pointer leaves the window as the owner; the alert is then found again
    // through visibleAlerts.
    alert.reset();  // the window holds it while it shows
    auto shown = AlertView::visibleAlerts(*window);
    ASSERT_EQ(shown.size(), 1u);
    tapButton(*shown[0], 1);
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{11, 1}}));
    // No longer visible already, but still in the window until the animation has run.
    EXPECT_FALSE(shown[0]->isVisible());
    settle(1);
    EXPECT_FALSE(shown[0]->superview());
}

TEST_F(AlertViewShowing, WithoutACancelButtonTheOthersCountFromZero) {
    auto alert = make(0, std::nullopt, {"安装"});
    // -1 stands for "no cancel button", and the other buttons then start at 0 instead of 1.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);
    alert->show();
    tapButton(*alert, 0);
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{0, 0}}));
}

TEST_F(AlertViewShowing, SeveralShowAtOnceAndEachAnswersForItself) {
    auto first = make(9991, "取消", {"安装"});
    auto second = make(9992, std::nullopt, {"确定"});
    first->show();
    second->show();
    EXPECT_EQ(AlertView::visibleAlerts(*window).size(), 2u);
    tapButton(*second, 0);  // the top one
    // The second alert has to be gone before the first can be tapped, since it lies on top.
    settle(1);
    tapButton(*first, 1);
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{9992, 0}, {9991, 1}}));
}

TEST_F(AlertViewShowing, AnAlertShownAgainFromItsClickStaysOpen) {
    auto forced = make(9991, std::nullopt, {"安装"});
    delegate->showAgain = true;
    forced->show();
    tapButton(*forced, 0);
    // Gives the first closing time to end. If it still removed the view, the alert that was shown
    // again would vanish here.
    settle(1);
    EXPECT_TRUE(forced->isVisible());
    EXPECT_EQ(forced->superview(), window);
    delegate->showAgain = false;
    // Without animation the view is gone when the call returns, so no settling is needed.
    forced->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(forced->superview());
    EXPECT_EQ(delegate->clicks.size(), 1u);  // dismissing in code tells nobody
}

TEST_F(AlertViewShowing, AnAlertWithoutADelegateJustCloses) {
    // Only a cancel title is given, so the single button has index 0. Tapping it must work with an
    // empty delegate pointer.
    auto alert = std::make_shared<AlertView>("登录失败", "网络连接失败，请检查您的网络！", std::weak_ptr<AlertViewDelegate>{},
                                             "取消");
    alert->show();
    tapButton(*alert, 0);
    settle(1);
    EXPECT_TRUE(AlertView::visibleAlerts(*window).empty());
}

}  // namespace
}  // namespace kit
