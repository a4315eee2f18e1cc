/*
 * Runs the web page screen inside a navigation controller with a scripted engine in place of a
 * real one. The test screen feeds the base class its address, top margin and engine through
 * overridden hooks, and pushing it starts the load. Fixture and screen share the engine, so a test
 * can script an outcome before the push, trigger navigations afterwards and read which addresses
 * were loaded. The environment has to run between an action and its check, since loads and
 * transitions finish on its loop.
 */
#include "foundation/ui/ZVBaseWebController.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/FakeWebEngine.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kit::FakeWebEngine;
using kit::Rect;

// A page screen on the scripted engine, 64 points below the top, loading `address`.
class PageScreen : public ZVBaseWebController {
public:
    PageScreen(std::shared_ptr<FakeWebEngine> engine, std::string address)
        : engine_(std::move(engine)), address_(std::move(address)) {}

    // Counts the hook's calls, to show that loading the screen asks for the address exactly once.
    int prepared = 0;

protected:
    // An empty address leaves the request address unset, which is how the tests reach a screen
    // that was never given one.
    void prepareRquestURL() override {
        ++prepared;
        if (!address_.empty()) setRequesturl(address_);
    }
    double getWebContainerTopMargin() override { return 64; }
    std::shared_ptr<kit::WebEngine> makeWebEngine() override { return engine_; }

private:
    std::shared_ptr<FakeWebEngine> engine_;
    std::string address_;
};

class ZVBaseWebControllerTest : public kit::test::ScreenTest {
protected:
    // The page screen pushed over a root screen in a navigation controller, its animation done.
    std::shared_ptr<PageScreen> push(const std::string& address) {
        // Each call makes a fresh screen but reuses the one engine, so the list of loaded
        // addresses carries on across pushes.
        page = std::make_shared<PageScreen>(engine, address);
        navigation->pushViewController(page, false);
        env_.runFor(1);
        layout();
        return page;
    }

    void SetUp() override {
        navigation = std::make_shared<kit::NavigationController>(root);
        app.setRootViewController(navigation);
        env_.runFor(1);
    }

    // Built on the loop of the base fixture's environment, so running `env_` also drives the
    // scripted loads.
    std::shared_ptr<FakeWebEngine> engine = std::make_shared<FakeWebEngine>(env_.loop());
    std::shared_ptr<kit::ViewController> root = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<PageScreen> page;
};

TEST_F(ZVBaseWebControllerTest, LoadingTheScreenLoadsThePreparedAddressBelowTheMargin) {
    push("https://pages.example/my?x=1");
    EXPECT_EQ(page->prepared, 1);
    EXPECT_EQ(engine->loaded(), std::vector<std::string>{"https://pages.example/my?x=1"});
    const auto& web = page->webContainer();
    EXPECT_EQ(web->superview(), page->view());
    EXPECT_EQ(web->backgroundColor(), kit::Color::white());
    const Rect bounds = page->view()->bounds();
    // The margin is taken from the height as well as added to the top: a view 600 points high
    // gives a container from 64 down, 536 high.
    EXPECT_EQ(web->frame(), Rect(0, 64, bounds.size.width, bounds.size.height - 64));
}

TEST_F(ZVBaseWebControllerTest, AnUnsetOrMalformedAddressLoadsNothing) {
    // The last entry is a good address behind a leading blank. It must load nothing, so the blank
    // is not trimmed away.
    for (const char* address : {"", "not an address", "://x", " https://pages.example/"}) {
        SCOPED_TRACE(address);
        push(address);
        EXPECT_TRUE(engine->loaded().empty());
        // Brings the root back so that the next address gets its own push. The engine's list is
        // never cleared, so a load by an earlier entry would still show up.
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(ZVBaseWebControllerTest, TheOverlayFollowsTheLoadAndAFailureSaysSoAndBringsTheBarBack) {
    // Scripted before the push, because the push itself starts the load. A hanging load keeps the
    // overlay up long enough to be checked.
    engine->script("https://pages.example/slow", FakeWebEngine::Outcome::hang());
    push("https://pages.example/slow");
    ASSERT_TRUE(page->hasLoadingIndicator());
    EXPECT_TRUE(page->loadingIndicator().hud());
    engine->stop();  // fails the load
    EXPECT_FALSE(page->loadingIndicator().hud());

    // Hidden on purpose, so that a visible bar after the failure can only come from the failure
    // handling.
    navigation->setNavigationBarHidden(true, false);
    engine->script("https://pages.example/gone", FakeWebEngine::Outcome::fail({kit::TransportError::Kind::BadStatus, 404, "404"}));
    page->loadRequestWithString("https://pages.example/gone");
    env_.runUntilIdle();
    EXPECT_FALSE(page->loadingIndicator().hud());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Each failure adds an indicator of its own and the first is still in place, so both are found
    // among the subviews. The message sits in a label used as the indicator's custom view.
    int failures = 0;
    for (const auto& subview : page->view()->subviews()) {
        if (const auto* failure = dynamic_cast<ZVFailureIndicator*>(subview.get())) {
            ++failures;
            const auto* pill = dynamic_cast<kit::Label*>(failure->customView().get());
            ASSERT_NE(pill, nullptr);
            EXPECT_EQ(pill->text(), ZVBaseWebController::kLoadFailedText);
        }
    }
    EXPECT_EQ(failures, 2);  // the stop and the missing page
}

TEST_F(ZVBaseWebControllerTest, AFinishedLoadHidesTheOverlay) {
    // Nothing is scripted for this address, so the engine's default outcome applies and the load
    // is over by the time the push returns.
    push("https://pages.example/quick");
    EXPECT_FALSE(page->loadingIndicator().hud());
    EXPECT_FALSE(page->webContainer()->isLoading());
}

TEST_F(ZVBaseWebControllerTest, TheBackAddressClosesTheScreenAndShowsTheBarBelow) {
    push("https://pages.example/my");
    // The bar starts hidden, so its return on the root screen has to come from closing the page.
    navigation->setNavigationBarHidden(true, false);
    EXPECT_FALSE(engine->navigate(ZVBaseWebController::kBackAddress, kit::WebNavigationType::LinkClicked));
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(engine->loaded().size(), 1u);  // allowed, yet never loaded
}

TEST_F(ZVBaseWebControllerTest, OtherAddressesAreAllowedAndTheScreenStays) {
    push("https://pages.example/my");
    EXPECT_TRUE(engine->navigate("https://pages.example/native://back", kit::WebNavigationType::LinkClicked));
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(ZVBaseWebControllerTest, LeavingTheScreenTintsTheBarBlack) {
    push("https://pages.example/my");
    // Red first, so that black afterwards proves the screen set the tint on leaving.
    navigation->navigationBar()->setBarTintColor(kit::Color::red());
    navigation->popViewControllerAnimated(false);
    env_.runFor(1);
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), kit::Color::black());
}

TEST_F(ZVBaseWebControllerTest, TheAlertsFirstButtonClosesTheScreen) {
    push("https://pages.example/my");
    // The alert is never shown; the screen's delegate method is called directly. Index 1 goes
    // first because index 0 closes the screen.
    kit::AlertView alert(std::nullopt, std::nullopt, page, std::string("确定"), {"取消"});
    page->alertViewClickedButtonAtIndex(alert, 1);
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), page);
    page->alertViewClickedButtonAtIndex(alert, 0);
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

// The query has to be cut off before the last slash is sought: with bspData=a/b the other order
// would give "b". A path ending in a slash gives an empty key, and text without any slash is
// returned whole.
TEST(ZVBaseWebControllerKey, TheKeyComponentIsTheLastPathPartBeforeTheQuery) {
    const struct {
        const char* url;
        const char* key;
    } cases[] = {
        {"https://pay.example/wx/offLineScanPay?order=1&bspData=a/b", "offLineScanPay"},
        {"https://pay.example/wx/wxOffLineScanSuccess", "wxOffLineScanSuccess"},
        {"https://pay.example/wx/", ""},
        {"https://pay.example/wx/?a=1", ""},
        {"offLineScanPay", "offLineScanPay"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZVBaseWebController::getKeyComponentFromUrl(c.url), c.key) << c.url;
    }
}

}  // namespace
