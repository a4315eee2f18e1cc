/*
 * Checks how the side menu container places its content, when it reports to the delegate and the
 * screens, and what it does with the status bar, touches and shadow. The recording screens and the
 * delegate listener write into one shared log, so a single comparison covers the order between
 * both kinds of calls. take() hands out the log and empties it, so each check sees what happened
 * since the previous one. Tests start a slide and run the clock for its duration plus a frame
 * before they look at the end state.
 */
#include "platform/ui/SideMenuViewController.h"

#include "platform/layers/Layer.h"
#include "platform/ui/SideMenuViewControllerDelegate.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit::test {
namespace {

using Events = EventLog;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
// Taken from the controller itself, so the waits below follow a change of its duration.
constexpr double kMenuSlide = SideMenuViewController::kAnimationDuration;

// Writes the four calls into the shared log.
class MenuListener : public SideMenuViewControllerDelegate {
public:
    // Shares ownership of the log the recording screens write to; with a log of its own the order
    // between delegate and appearance calls would be lost.
    explicit MenuListener(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
    void sideMenuWillShowMenuViewController(SideMenuViewController&, ViewController& menu) override {
        log_->push_back("willShow " + menu.title());
    }
    void sideMenuDidShowMenuViewController(SideMenuViewController&, ViewController& menu) override {
        log_->push_back("didShow " + menu.title());
    }
    void sideMenuWillHideMenuViewController(SideMenuViewController&, ViewController& menu) override {
        log_->push_back("willHide " + menu.title());
    }
    void sideMenuDidHideMenuViewController(SideMenuViewController&, ViewController& menu) override {
        log_->push_back("didHide " + menu.title());
    }

private:
    std::shared_ptr<EventLog> log_;
};

class SideMenu : public ScreenTest {
protected:
    // Brings the container on screen with the menu closed. The final take() throws away the
    // loading and first appearance events, which would otherwise head the lists the tests compare.
    SideMenu() {
        container->setDelegate(listener);
        container->setMenuPreferredStatusBarStyle(StatusBarStyle::LightContent);
        app.setRootViewController(container);
        layout();
        take();
    }

    // Where the content screen's view stands on the screen.
    Rect contentOnScreen() const { return onScreen(*content->view()); }

    std::shared_ptr<RecordingScreen> content = screen("content");
    std::shared_ptr<RecordingScreen> menu = screen("menu");
    std::shared_ptr<SideMenuViewController> container = std::make_shared<SideMenuViewController>(content, menu);
    std::shared_ptr<MenuListener> listener = std::make_shared<MenuListener>(events);
};

TEST_F(SideMenu, AtRestTheContentCoversTheScreenAndTheMenuHides) {
    EXPECT_EQ(contentOnScreen(), Rect(0, 0, kWidth, kHeight));
    EXPECT_TRUE(container->menuContainerView()->isHidden());
    EXPECT_FALSE(container->isLeftMenuVisible());
    // Both screens are loaded with the container; only the content appeared.
    EXPECT_TRUE(menu->isViewLoaded());
    EXPECT_EQ(content->appearanceState(), AppearanceState::Appeared);
    EXPECT_EQ(menu->appearanceState(), AppearanceState::Disappeared);
}

TEST_F(SideMenu, OpenTheContentsLeftEdgeStandsAtTheMenusStrip) {
    struct Case {
        bool scale;
        double width;
        double top;
    };
    // Scaled by 0.7 about the middle, the content is 262.5 points wide and leaves half of the
    // missing 0.3 above it: 0.15 * 667 = 100.05. Unscaled it keeps its full width and stays at the
    // top.
    const Case cases[] = {{true, kWidth * 0.7, kHeight * 0.15}, {false, kWidth, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        container->setScaleContentView(c.scale);
        container->presentLeftMenuViewController();
        // The extra frame makes sure a tick falls after the end of the slide, so the final
        // position is applied and the completion has run.
        env_.runFor(kMenuSlide + kFrame);
        const Rect shown = contentOnScreen();
        // 0.8133 * 375 is 304.99, and the tolerance admits 305. The left edge is the same in both
        // cases, so scaling must not shift it; a strip of 70 points stays visible.
        EXPECT_NEAR(shown.minX(), 0.8133 * kWidth, 0.02);
        EXPECT_NEAR(shown.width(), c.width, 1e-9);
        EXPECT_NEAR(shown.minY(), c.top, 1e-9);
        EXPECT_FALSE(container->menuContainerView()->isHidden());
        // Closing again checks the way back and gives the next case the resting position to start
        // from.
        container->hideMenuViewController();
        env_.runFor(kMenuSlide + kFrame);
        EXPECT_EQ(contentOnScreen(), Rect(0, 0, kWidth, kHeight));
        EXPECT_TRUE(container->menuContainerView()->isHidden());
    }
}

TEST_F(SideMenu, TheDelegateHearsWillAtTheStartAndDidAtTheEnd) {
    container->presentLeftMenuViewController();
    // These calls arrive inside presentLeftMenuViewController itself, before any time passes, and
    // the menu already counts as visible from then on.
    EXPECT_EQ(take(), (Events{"willShow menu", "menu.willAppear"}));
    EXPECT_TRUE(container->isLeftMenuVisible());
    // Halfway through the slide nothing may be reported: the did calls belong to its end, in the
    // second half.
    env_.runFor(kMenuSlide / 2);
    EXPECT_TRUE(take().empty());
    env_.runFor(kMenuSlide / 2 + kFrame);
    EXPECT_EQ(take(), (Events{"menu.didAppear", "didShow menu"}));

    container->hideMenuViewController();
    // Hiding mirrors showing: the delegate hears will before the screen does, and did after it.
    EXPECT_EQ(take(), (Events{"willHide menu", "menu.willDisappear"}));
    env_.runFor(kMenuSlide + kFrame);
    EXPECT_EQ(take(), (Events{"menu.didDisappear", "didHide menu"}));
}

TEST_F(SideMenu, RequestsWhileTheMenuMovesOrAlreadyIsWhereAskedAreIgnored) {
    // The first hide finds no open menu, the second present and the hide after it fall into the
    // running slide, and the last present finds the menu open. What remains is the one accepted
    // request, so its four events appear once.
    container->hideMenuViewController();
    container->presentLeftMenuViewController();
    container->presentLeftMenuViewController();
    container->hideMenuViewController();
    env_.runFor(kMenuSlide + kFrame);
    container->presentLeftMenuViewController();
    EXPECT_EQ(take(), (Events{"willShow menu", "menu.willAppear", "menu.didAppear", "didShow menu"}));
    EXPECT_TRUE(container->isLeftMenuVisible());
}

TEST_F(SideMenu, TheStatusBarTakesTheMenusStyleWhileItShows) {
    app.setStatusBarStyle(StatusBarStyle::Default);
    container->presentLeftMenuViewController();
    // The style changes as the slide starts, without waiting for its end; the same holds for the
    // way back below.
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    env_.runFor(1);
    container->hideMenuViewController();
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::Default);
}

TEST_F(SideMenu, ATapOnTheContentStripHidesTheMenu) {
    container->presentLeftMenuViewController();
    env_.runFor(1);
    take();
    // With the menu open the content begins at x = 305, and even when scaled it covers y from
    // about 100 to 567, so this point lies on the strip in either mode.
    tap({340, 300});
    EXPECT_EQ(take(), (Events{"willHide menu", "menu.willDisappear"}));
    env_.runFor(1);
    EXPECT_FALSE(container->isLeftMenuVisible());
    // At rest the content takes its own touches again.
    const auto hit = app.window()->hitTest({340, 300}, nullptr);
    EXPECT_EQ(hit, content->view().get());
}

TEST_F(SideMenu, TheContentCastsTheShadowItWasGiven) {
    container->setContentViewShadowColor(Color::black());
    container->setContentViewShadowOffset({0, 0});
    container->setContentViewShadowOpacity(0.6);
    container->setContentViewShadowRadius(12);
    // The shadow belongs to the layer of the container around the content, not to the content
    // screen's own view. The reference is kept through the test and read again after each change.
    const Layer& layer = container->contentContainerView()->layer();
    EXPECT_EQ(layer.shadowOpacity(), 0) << "no shadow while the content covers the screen";
    container->presentLeftMenuViewController();
    EXPECT_EQ(layer.shadowColor(), Color::black());
    EXPECT_EQ(layer.shadowOffset(), Size(0, 0));
    EXPECT_EQ(layer.shadowOpacity(), 0.6);
    EXPECT_EQ(layer.shadowRadius(), 12);
    // A layer that clips to its bounds would cut off its own shadow, which lies outside them.
    EXPECT_FALSE(layer.masksToBounds());
    env_.runFor(1);
    // Switching the shadow off while the menu is open takes effect at once, and the given opacity
    // is remembered: switching it on brings back 0.6 without setting it again.
    container->setContentViewShadowEnabled(false);
    EXPECT_EQ(layer.shadowOpacity(), 0);
    container->setContentViewShadowEnabled(true);
    EXPECT_EQ(layer.shadowOpacity(), 0.6);
    container->hideMenuViewController();
    EXPECT_EQ(layer.shadowOpacity(), 0.6) << "kept while the content slides back";
    env_.runFor(1);
    EXPECT_EQ(layer.shadowOpacity(), 0);
}

TEST_F(SideMenu, ANewContentScreenTakesTheOldOnesPlace) {
    auto next = screen("next");
    // The swap is not animated, so the whole sequence is in the log when the call returns. Both
    // screens hear willMove first, the new view loads before the old one starts to disappear, and
    // didMove closes the exchange once both appearance changes are complete.
    container->setContentViewController(next);
    EXPECT_EQ(take(), (Events{"next.willMove()", "content.willMove(nil)", "next.viewDidLoad", "content.willDisappear",
                              "next.willAppear", "content.didDisappear", "next.didAppear", "content.didMove(nil)",
                              "next.didMove()"}));
    // The link to the container moves with the swap: the new screen finds it, while the old one
    // finds none and its view has left the hierarchy.
    EXPECT_EQ(next->sideMenuViewController(), container);
    EXPECT_FALSE(content->sideMenuViewController());
    EXPECT_FALSE(content->view()->superview());
}

}  // namespace
}  // namespace kit::test
