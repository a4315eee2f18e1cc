// The CRM's web screens against the sandbox's e-contract and payment pages on the real browser:
// each test starts one, so they are few and each covers a whole road.
#include "crm/ZVChargeViewController.h"
#include "crm/ZVMyContractViewController.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Log.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/web/BrowserEngine.h"
#include "sandbox/PaymentService.h"
#include "tests/platform/web/ProcessGroupMemory.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using zova::test::SandboxFixture;

// The client against the sandbox, signed in as zhangwei, with a navigation controller in its
// window; every console line is kept.
class CrmWebScreensWebTest : public ::testing::Test {
protected:
    // The sandbox is already running here, as members are built before this body. The shared
    // objects are reset first so that no user, key or network state from an earlier test reaches
    // this one.
    CrmWebScreensWebTest() : app_(nullptr) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
        previousSink_ = kit::Log::setSink([this](std::string_view line) {
            // The lock lets lines arrive from another thread while a test reads them.
            std::lock_guard lock(linesMutex_);
            lines_.emplace_back(line);
        });
        app_.window()->makeKeyAndVisible();
        navigation = std::make_shared<kit::NavigationController>(root);
        app_.setRootViewController(navigation);
        env().runFor(1);
    }
    ~CrmWebScreensWebTest() override {
        // The order matters: the screens go first and their pending work runs out, then analytics
        // finishes, and only then are the shared objects it may use reset. The old sink comes back
        // last, so lines logged during the teardown are still kept, but before the members the
        // sink writes to are destroyed.
        navigation.reset();
        app_.setRootViewController(nullptr);
        env().runUntilIdle();
        if (ZVAnalytics::shareInstance()) ZVAnalytics::shareInstance()->waitUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        kit::Log::setSink(previousSink_);
    }

    zova::test::TestRuntime& env() { return sandbox_.env(); }

    // Signs in through the real login request and stores the user where the screens look for it. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void signIn() {
        bool done = false;
        RequestMaker::login(
            "zhangwei", "Zova@100001",
            [&](const kit::Json& user) {
                ZVParamModel::sharedParamModel()->setUser(ZVUserModel::modelWithDic(user));
                ZVParamModel::sharedParamModel()->setIsLogin(true);
                // Both callbacks end the wait. A refused login therefore fails at once on the
                // missing user below and not by running out of time.
                done = true;
            },
            [&](const ZVFailure&) { done = true; });
        ASSERT_TRUE(env().runUntil([&] { return done; }));
        ASSERT_TRUE(ZVParamModel::sharedParamModel()->user());
    }

    // Pushes without animation; the second that follows gives the screen time to appear and start
    // its request.
    void push(const std::shared_ptr<kit::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        env().runFor(1);
    }

    // Until the web view has finished loading `url` (or stopped at it) and drawn a picture.
    bool waitForPage(const std::shared_ptr<ZVBaseWebController>& screen, const std::string& url) {
        const auto& web = screen->webContainer();
        return env().runUntil([&] { return web->url() == url && !web->isLoading() && web->pageImage(); });
    }

    // The colour of the page picture at a point of the page.
    static kit::Color pagePixel(const std::shared_ptr<ZVBaseWebController>& screen, kit::Point point) {
        const auto& image = screen->webContainer()->pageImage();
        // Converts points to pixels: in a picture 750 pixels wide for 375 points the scale is 2,
        // and the point (200, 10) is read at pixel (400, 20). The picture must exist, so callers
        // wait for it first.
        const double scale = image->pixelWidth() / image->size().width;
        return image->pixel(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
    }
    // The blue of the sandbox pages' bar and buttons, and the green of a confirming button.
    static bool isPageBlue(kit::Color c) { return c.r < 0.2 && c.g > 0.45 && c.g < 0.6 && c.b > 0.85; }
    // Bounds and not exact values, so small differences in drawing still match. The two ranges
    // cannot both hold: blue needs a blue channel above 0.85, green one below 0.35.
    static bool isPageGreen(kit::Color c) { return c.r < 0.35 && c.g > 0.55 && c.b < 0.35; }

    std::vector<std::string> consoleLines() {
        // Returns a copy made under the lock, so the caller can walk through it while new lines
        // still arrive.
        std::lock_guard lock(linesMutex_);
        return lines_;
    }

    // Declared first, so it is built before the application and destroyed after it: the server is
    // there for as long as a screen may call it.
    SandboxFixture sandbox_;
    kit::Application app_;
    std::shared_ptr<kit::ViewController> root = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::NavigationController> navigation;

private:
    kit::Log::Sink previousSink_;
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

TEST_F(CrmWebScreensWebTest, MyContractsShowsTheSalespersonsPageAndItsBackLinkClosesTheScreen) {
    // Done before the page and the screen are drawn, because the stored picture depends on the
    // fonts.
    zova::test::pinFonts();
    signIn();
    const auto screen = std::make_shared<ZVMyContractViewController>();
    const auto started = std::chrono::steady_clock::now();
    push(screen);
    const std::string address = screen->requesturl();
    ASSERT_EQ(address.rfind(sandbox_.settings()["econtract"]["base"].get<std::string>() +
                                "/econtractmobile/contract/my/searchHYContractMobile?token=",
                            0),
              0u);
    // The page's blue bar is drawn.
    ASSERT_TRUE(env().runUntil([&] {
        // Polls for the first picture with the bar's colour at (200, 10) and not for the end of
        // loading, so that the time taken next is that of the first drawn page.
        const auto& image = screen->webContainer()->pageImage();
        return image && image->pixelWidth() > 100 && isPageBlue(pagePixel(screen, {200, 10}));
    }));
    const auto drawn = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitForPage(screen, address));
    // The cast to a reference throws if the screen runs on another kind of engine, so the test
    // cannot pass without the real browser.
    auto& engine = dynamic_cast<kit::BrowserEngine&>(screen->webContainer()->engine());
    // Printed for information only; no limit is checked, as both figures depend on the machine.
    std::printf("web: my contracts, load to first drawn page %.0f ms; browser resident memory %ld kB\n",
                std::chrono::duration<double, std::milli>(drawn - started).count(),
                zova::test::processGroupResidentKilobytes(engine.processId()));

    // The screen as the salesperson sees it: no bar, the page 20 points down.
    env().runFor(2);
    // Draws the whole window at two pixels per point, 750 by 1334, so the picture holds the strip
    // above the page as well as the page.
    kit::Compositor compositor(app_.window()->layerPtr(), {375, 667}, 2);
    compositor.renderFrame();
    // The page is drawn by the browser, and the comparison is given a tolerance that the snapshots
    // of the native screens do without.
    EXPECT_TRUE(zova::test::matchesSnapshot(*compositor.snapshot(),
                                            zova::test::storedSnapshot(__FILE__, "my_contracts"),
                                            {.channelDelta = 24, .maxDifferingFraction = 0.02}));

    // The page's back link closes the screen, and nothing of the token reached the console.
    engine.tap({40, 24});
    ASSERT_TRUE(env().runUntil([&] { return navigation->topViewController() == root; }));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Skips the 7 characters of "?token=" and takes the next 64. A token has at least 256, and a
    // short piece from its start also finds a line that holds only part of it.
    const std::string token = address.substr(address.find("?token=") + 7, 64);
    for (const auto& line : consoleLines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(CrmWebScreensWebTest, APageThatDoesNotExistSaysSo) {
    signIn();
    const auto screen = std::make_shared<ZVMyContractViewController>();
    push(screen);
    // The good page has to finish first, so that the failure seen later can only come from the
    // missing address.
    ASSERT_TRUE(waitForPage(screen, screen->requesturl()));
    // The server's base already ends with a slash, so the path is added without one.
    const std::string missing = sandbox_.server().httpsBase() + "pay/mobile/nothingHere";
    screen->loadRequestWithString(missing);
    const auto failureShown = [&] {
        // The message is the custom view of an indicator placed directly on the screen's view, so
        // only the direct subviews are searched, and the text is compared to tell it from other
        // indicators.
        for (const auto& subview : screen->view()->subviews()) {
            const auto* failure = dynamic_cast<ZVFailureIndicator*>(subview.get());
            const auto* pill = failure ? dynamic_cast<kit::Label*>(failure->customView().get()) : nullptr;
            if (pill && pill->text() == "加载失败，请重试！") return true;
        }
        return false;
    };
    ASSERT_TRUE(env().runUntil(failureShown));
    // This screen hides the bar for a page that brings its own back link. A page that failed has
    // none, so the bar must be back for the user to leave.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(CrmWebScreensWebTest, ThePaymentFlowGetsThePaymentDataOnceAndReportsSuccessOnce) {
    signIn();
    const auto screen = std::make_shared<ZVChargeViewController>();
    push(screen);
    // The first address stays empty until the API has answered, so this waits for the request and
    // not yet for the page.
    ASSERT_TRUE(env().runUntil([&] { return !screen->firstPageUrl().empty(); }));
    EXPECT_EQ(screen->firstPageUrl(), sandbox_.server().httpsBase() + "pay/mobile/charge?bspId=20018832");
    EXPECT_EQ(screen->bspData(), sandbox_.server().payment().bspData("20018832"));
    int payUrlRequests = 0;
    for (const auto& exchange : sandbox_.server().exchanges()) {
        // Compares only the start of the target, which leaves room for a query behind the path.
        // Requests for other targets are passed over.
        if (exchange.target.rfind("/api/phone/opportunity/getpayurl", 0) != 0) continue;
        ++payUrlRequests;
        EXPECT_EQ(exchange.method, "POST");
        EXPECT_TRUE(exchange.secure);
        // The two city fields need only be present, whatever their value; the bspId must carry
        // this number.
        for (const char* field : {"cityname=", "bspCityId=", "bspId=20018832"}) {
            EXPECT_NE(exchange.body.find(field), std::string::npos) << field;
        }
    }
    EXPECT_EQ(payUrlRequests, 1);
    ASSERT_TRUE(waitForPage(screen, screen->firstPageUrl()));
    auto& engine = screen->webContainer()->engine();

    // "扫码收款": refused, then loaded 50 ms later with the payment data, which the page takes.
    ASSERT_TRUE(env().runUntil([&] { return isPageBlue(pagePixel(screen, {187, 86})); }));
    engine.tap({187, 86});
    // The rewritten address is stored at the moment the navigation is refused, so it serves as the
    // sign that the tap was handled.
    ASSERT_TRUE(env().runUntil([&] { return !screen->offLineScanPayUrl().empty(); }));
    // The load is still waiting for its delay, so the web view cannot be at the new address yet.
    EXPECT_NE(screen->webContainer()->url(), screen->offLineScanPayUrl());
    env().runFor(ZVChargeViewController::kRewriteDelay);
    ASSERT_TRUE(waitForPage(screen, screen->offLineScanPayUrl()));
    // Counts what the server received, not what the screen asked for, so a page that was refused
    // on the client does not appear here.
    const auto scanPages = [&] {
        int count = 0;
        for (const auto& exchange : sandbox_.server().exchanges()) {
            if (exchange.target.find("offLineScanPay") != std::string::npos) ++count;
        }
        return count;
    };
    EXPECT_EQ(scanPages(), 1);  // the refused navigation never reached the server

    // "顾客已付款" (drawn once the page with the accepted payment data shows) leads to the success
    // page: one alert.
    ASSERT_TRUE(env().runUntil([&] { return isPageGreen(pagePixel(screen, {187, 86})); }));
    engine.tap({187, 86});
    ASSERT_TRUE(env().runUntil([&] { return screen->shownAlertView() && !screen->webContainer()->isLoading(); }));
    // Leaves time for a second alert to appear, so that the count of one below means something.
    env().runFor(1);
    const auto alerts = kit::AlertView::visibleAlerts(*app_.window());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "支付成功~");
    EXPECT_EQ(scanPages(), 1);

    // The payment data was checked against the server's above. An empty value would be found at
    // position 0 of every line and fail here.
    for (const auto& line : consoleLines()) EXPECT_EQ(line.find(screen->bspData()), std::string::npos) << line;
}

}  // namespace
