/*
 * Checks what the failure overlay, the loading overlay and the spinner show, and when they appear
 * and leave. Tests put an overlay on the host, step the manual clock to just before and just after
 * a deadline, and look at the overlay and at the host's subviews. Being hidden and being removed
 * are separate events: an overlay stops showing first and leaves the host later, so removal is
 * checked after a settle. Other tests destroy the owner or the host while a timer is pending, to
 * prove that the timer keeps nothing alive and calls nothing back.
 */
#include "foundation/ui/ZVFailureIndicator.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "foundation/ui/ZVLoadingView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"
#include "platform/services/ApplicationNotifications.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kit::Rect;

// A screen's view in a window on the manual clock, with the generated images on the image path.
class IndicatorTest : public kit::test::ControlTest {
protected:
    IndicatorTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        host = std::make_shared<kit::View>(Rect{0, 64, 375, 603});
        window->addSubview(host);
    }
    ~IndicatorTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    // Compares addresses, so the caller must keep its own pointer to the overlay; otherwise a new
    // view could reuse the address of a freed one.
    bool hostHolds(const kit::View* view) const {
        for (const auto& subview : host->subviews()) {
            if (subview.get() == view) return true;
        }
        return false;
    }

    std::shared_ptr<kit::View> host;
};

// --- ZVFailureIndicator ---

class FailureDelay : public IndicatorTest, public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(FailureDelay, HidesAfterTheGivenDelayOnlyWhenBetweenZeroAndTen) {
    // Each pair holds the delay passed in and the delay that should take effect.
    const auto [given, expected] = GetParam();
    auto indicator = ZVFailureIndicator::showAddedToView(*host, std::string("网络异常"), given, nullptr);
    // Looks 0.05 seconds before and after the deadline. For an expected 2.0 the overlay must show
    // at 1.95 and be gone at 2.05.
    env_.runFor(expected - 0.05);
    EXPECT_TRUE(indicator->isShowing());
    env_.runFor(0.1);
    EXPECT_FALSE(indicator->isShowing());
    settle(1);
    EXPECT_FALSE(hostHolds(indicator.get()));
}

// Both limits are exclusive: 0 and 10 fall back to the default of 2 seconds just as -1 and 30 do,
// while 4 and 9.5 are used as given.
INSTANTIATE_TEST_SUITE_P(Delays, FailureDelay,
                         ::testing::Values(std::pair{0.0, 2.0}, std::pair{-1.0, 2.0}, std::pair{10.0, 2.0},
                                           std::pair{30.0, 2.0}, std::pair{4.0, 4.0}, std::pair{9.5, 9.5}));

TEST_F(IndicatorTest, AShortMessageBecomesAPillFiftyWiderThanItsText) {
    auto indicator = ZVFailureIndicator::showAddedToView(*host, std::string("密码错误"));
    const auto* pill = dynamic_cast<kit::Label*>(indicator->customView().get());
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), "密码错误");
    // A reference label with the same font and text gives the natural width, so the test holds
    // whatever the font's metrics are.
    kit::Label fitted(Rect{0, 0, 100, 20});
    fitted.setFont(kit::Font::systemFont(17));
    fitted.setText("密码错误");
    fitted.sizeToFit();
    EXPECT_DOUBLE_EQ(pill->frame().size.width, fitted.frame().size.width + 50);
    EXPECT_DOUBLE_EQ(pill->frame().size.height, 50.1);
    // Half the height of 50.1, which makes the ends full half circles. Clipping must be on for the
    // background to follow them.
    EXPECT_DOUBLE_EQ(pill->layer().cornerRadius(), 25.05);
    EXPECT_TRUE(pill->clipsToBounds());
    // The overlay's own box is made clear so that just the pill is seen.
    EXPECT_EQ(indicator->bezelColor(), kit::Color::clear());
    // The custom view is centred during layout, so its position means nothing until layout has
    // run.
    indicator->layoutIfNeeded();
    EXPECT_EQ(pill->frame().center(), indicator->bounds().center());
}

TEST_F(IndicatorTest, AMessageWiderThanSeventyPercentWrapsIntoATallerPill) {
    const std::string message = "服务器暂时无法处理您的请求，请稍后再试，或联系您的主管获取帮助";
    const kit::Font font = kit::Font::systemFont(17);
    // Practically unlimited bounds keep the text on one line and give its unwrapped width.
    const kit::Size measured = kit::TextMeasurer::boundingSize(message, font, {1e9, 1e9});
    // Guards the test itself: the text has to exceed 0.7 × 375 = 262.5 points, or the single-line
    // pill would be built instead.
    ASSERT_GT(measured.width, 0.7 * 375);
    auto indicator = ZVFailureIndicator::showAddedToView(*host, message);
    const auto& pill = indicator->customView();
    ASSERT_TRUE(pill);
    ASSERT_EQ(pill->subviews().size(), 1u);
    const auto* label = dynamic_cast<kit::Label*>(pill->subviews().front().get());
    ASSERT_NE(label, nullptr);
    // Zero means no limit on the number of lines.
    EXPECT_EQ(label->numberOfLines(), 0);
    // Lines are estimated from the unwrapped width and not from a wrapped measurement. A text 600
    // points wide gives 600 / 262.5 = 2.29, hence 3 lines.
    const double lines = std::ceil(measured.width / (0.7 * 375));
    // The label is 262.5 + 10 = 272.5 wide and starts at x = 15; the pill adds 40 and is 312.5
    // wide. The extra 20 points of height are added once, not per line.
    EXPECT_EQ(label->frame(), Rect(15, 0, 0.7 * 375 + 10, measured.height * lines + 20));
    EXPECT_EQ(pill->frame(), Rect(0, 0, label->frame().size.width + 40, label->frame().size.height));
    EXPECT_DOUBLE_EQ(pill->layer().cornerRadius(), pill->frame().size.height / 2);
}

TEST_F(IndicatorTest, ATransportErrorShowsTheRefreshImageAndATapOnlyHidesIt) {
    auto indicator = ZVFailureIndicator::showAddedToView(*host, kit::TransportError{});
    auto* button = dynamic_cast<kit::Button*>(indicator->customView().get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame().size, kit::Size(273.5, 60.5));
    EXPECT_TRUE(button->backgroundImageForState(kit::ControlState::Normal));
    EXPECT_TRUE(indicator->labelText().empty());
    settle(0.5);
    indicator->layoutIfNeeded();
    // Taps take window coordinates, and the host starts at y = 64, so the centre must be converted
    // first. A null target view stands for the window.
    tap(host->convertPointToView(indicator->bounds().center(), nullptr));
    // No callback was given, so the tap has nothing to run, but it still dismisses the overlay
    // ahead of its two-second timer.
    EXPECT_FALSE(indicator->isShowing());
    settle(1);
    EXPECT_FALSE(hostHolds(indicator.get()));
}

TEST_F(IndicatorTest, TheRefreshTapRunsTheCallbackWithTheButtonFirst) {
    int taps = 0;
    const kit::Button* tapped = nullptr;
    std::weak_ptr<ZVFailureIndicator> weak;
    // The callback reaches the overlay through weak, which can be filled in only after this call
    // has returned the overlay.
    auto indicator = ZVFailureIndicator::showAddedToView(*host, kit::TransportError{}, 4, [&](kit::Button& button) {
        ++taps;
        tapped = &button;
        // The callback runs before the hide.
        if (auto strong = weak.lock()) {
            EXPECT_TRUE(strong->isShowing());
        }
    });
    weak = indicator;
    settle(0.5);
    indicator->layoutIfNeeded();
    tap(host->convertPointToView(indicator->bounds().center(), nullptr));
    EXPECT_EQ(taps, 1);
    // The callback receives the very button that serves as the custom view.
    EXPECT_EQ(tapped, indicator->customView().get());
    EXPECT_FALSE(indicator->isShowing());
    // The stored callback is dropped on hiding, which releases whatever it captured and rules out
    // a second run.
    EXPECT_FALSE(indicator->refreshBlock());
}

TEST_F(IndicatorTest, AnEmptyFailureShowsNothingAndStillHides) {
    // A failure with neither message nor error gets no custom view, but its timer still starts, so
    // the overlay can't stay on the host for good.
    auto indicator = ZVFailureIndicator::showAddedToView(*host, ZVFailure{});
    EXPECT_FALSE(indicator->customView());
    env_.runFor(2.05);
    EXPECT_FALSE(indicator->isShowing());
}

TEST_F(IndicatorTest, AnOverlayWhoseHostIsGoneIsNeverCalledBack) {
    std::weak_ptr<ZVFailureIndicator> weak;
    {
        // After this scope the host's subview list is what keeps the overlay alive.
        auto indicator = ZVFailureIndicator::showAddedToView(*host, std::string("x"));
        weak = indicator;
    }
    host->removeFromSuperview();
    host.reset();
    // Runs past the two-second delay with the host gone. The overlay must be freed by then, so the
    // pending hide can't be holding on to it.
    settle(3);
    EXPECT_TRUE(weak.expired());
}

// --- ZVLoadingIndicator ---

TEST_F(IndicatorTest, LoadingRevealsTheSpinnerOnlyAfterSixTenths) {
    ZVLoadingIndicator loading;
    loading.showAddenToView(*host, true);
    const auto hud = loading.hud();
    ASSERT_TRUE(hud);
    // The overlay joins the host at once but stays hidden; only the reveal waits.
    EXPECT_TRUE(hostHolds(hud.get()));
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(hud->labelText(), "L O A D I N G");
    // 0.59 and then 0.61 seconds bracket the reveal at 0.6. The spinner isn't created before that,
    // so a quick request never pays for it.
    env_.runFor(0.59);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_FALSE(hud->customView());
    env_.runFor(0.02);
    EXPECT_FALSE(hud->isHidden());
    const auto* spinner = dynamic_cast<ZVLoadingView*>(hud->customView().get());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->frame().size, kit::Size(30, 40));
    // The picture takes the top 30 by 30 of the 30 by 40 spinner, leaving 10 points free below it.
    EXPECT_EQ(spinner->imageView()->frame(), Rect(0, 0, 30, 30));
    EXPECT_DOUBLE_EQ(spinner->imageView()->layer().borderWidth(), 1.3);

    loading.hide();
    // The indicator lets go of its overlay immediately, while the view itself stays in the host a
    // little longer. The local hud pointer keeps it valid for the last check.
    EXPECT_FALSE(loading.hud());
    settle(1);
    EXPECT_FALSE(hostHolds(hud.get()));
}

TEST_F(IndicatorTest, LoadingHiddenBeforeTheRevealNeverShowsAndCanShowAgain) {
    ZVLoadingIndicator loading;
    loading.showAddenToView(*host, false);
    const auto first = loading.hud();
    env_.runFor(0.3);
    loading.hide();
    // Runs well past the moment at which the reveal was due. The first overlay must not be shown
    // late, nor be given a spinner.
    env_.runFor(1);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(first->customView());
    EXPECT_FALSE(hostHolds(first.get()));

    loading.showAddenToView(*host, false);
    ASSERT_TRUE(loading.hud());
    // Each new show after a hide builds a fresh overlay. The comparison is sound because first
    // still holds the old one, so its address can't be reused.
    EXPECT_NE(loading.hud(), first);
    env_.runFor(0.7);
    EXPECT_FALSE(loading.hud()->isHidden());
}

TEST_F(IndicatorTest, LoadingShownTwiceKeepsOneOverlayThatOneHideRemoves) {
    ZVLoadingIndicator loading;
    loading.showAddenToView(*host, true);
    const auto hud = loading.hud();
    // Shows aren't counted: a second one while an overlay is up keeps that overlay, and a single
    // hide ends both.
    loading.showAddenToView(*host, true);
    EXPECT_EQ(loading.hud(), hud);
    EXPECT_EQ(host->subviews().size(), 1u);
    loading.hide();
    settle(1);
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(IndicatorTest, TheDimBackdropIsTheBottomMostSubview) {
    ZVLoadingIndicator loading;
    loading.showAddenToView(*host, true);
    const auto& subviews = loading.hud()->subviews();
    ASSERT_FALSE(subviews.empty());
    // The first subview is drawn first, so the backdrop lies behind the text and the spinner.
    EXPECT_EQ(subviews.front()->tag(), ZVLoadingIndicator::kDimViewTag);
    EXPECT_DOUBLE_EQ(subviews.front()->alpha(), 0.95);
    EXPECT_EQ(subviews.front()->frame(), loading.hud()->bounds());
    // Its picture, a screenful of pixels, is read only when the overlay shows: a quick request
    // (or a screen not in view) never holds it.
    EXPECT_FALSE(subviews.front()->layer().contents());
    env_.runFor(ZVLoadingIndicator::kRevealDelay + 0.01);
    EXPECT_TRUE(subviews.front()->layer().contents());

    ZVLoadingIndicator plain;
    plain.showAddenToView(*host, false);
    // With false no backdrop is created at all, as opposed to one that is merely invisible.
    EXPECT_EQ(plain.hud()->viewWithTag(ZVLoadingIndicator::kDimViewTag), nullptr);
}

TEST_F(IndicatorTest, AnIndicatorGoneBeforeTheRevealIsNeverCalled) {
    std::shared_ptr<kit::HeadsUpView> hud;
    {
        ZVLoadingIndicator loading;
        loading.showAddenToView(*host, false);
        // This pointer keeps the overlay alive after the indicator is destroyed, so the test can
        // see that the pending reveal didn't touch it.
        hud = loading.hud();
    }
    env_.runFor(1);
    EXPECT_TRUE(hud->isHidden());
}

TEST_F(IndicatorTest, TheSpinnerRestartsItsRotationOnReturnToTheForeground) {
    ZVLoadingView spinner(Rect{0, 0, 30, 40});
    auto& layer = spinner.imageView()->layer();
    // The rotation starts on construction, before the spinner is in any window.
    const auto before = layer.animationForKey(ZVLoadingView::kRotationKey);
    ASSERT_TRUE(before);
    EXPECT_DOUBLE_EQ(before->duration(), 1.5);
    layer.removeAnimationForKey(ZVLoadingView::kRotationKey);  // as the background drops it
    kit::Runtime::current().notificationCenter().post(kit::kApplicationWillEnterForegroundNotification, nullptr);
    // Lets work queued by the notification finish before the animation is looked up again.
    env_.runUntilIdle();
    EXPECT_TRUE(layer.animationForKey(ZVLoadingView::kRotationKey));
}

}  // namespace
