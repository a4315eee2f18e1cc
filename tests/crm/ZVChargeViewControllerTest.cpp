/*
 * Drives the payment screen's navigation rules on a fake engine that records the addresses it
 * loads. The fixture hands the screen the API's answer directly, which fixes the first page, the
 * payment data and the origin that later pages are measured against. Tests then navigate as if
 * links were clicked: a false result means the screen refused the page, a true one that it let it
 * pass. Delayed work runs only when the test moves the environment's clock. Two tests without the
 * fixture check the static address helpers.
 */
#include "crm/ZVChargeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "tests/crm/CrmWebFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::WebNavigationType;
using zova::test::CrmWebScreenTest;
using zova::test::OnFakeEngine;

constexpr const char* kFirstPage = "https://pay.example/mobile/charge?bspId=20018832";
constexpr const char* kScanPage = "https://pay.example/mobile/offLineScanPay?order=7";
constexpr const char* kSuccessPage = "https://pay.example/mobile/wxOffLineScanSuccess?order=7";
// Payment data with the characters that would otherwise reshape the query.
constexpr const char* kBspData = "20018832+/a=b&c d#";
// Escaped by hand from kBspData: + becomes %2B, / %2F, = %3D, & %26, the blank %20 and # %23, so
// the data stays one value of the query.
constexpr const char* kEscapedBspData = "20018832%2B%2Fa%3Db%26c%20d%23";

// The payment screen with its page loaded from the address the API gave, outside any network.
class ZVChargeViewControllerTest : public CrmWebScreenTest {
protected:
    ZVChargeViewControllerTest() {
        screen = std::make_shared<OnFakeEngine<ZVChargeViewController>>(engine);
        pushScreen(screen);
        // Stands where the request's success would call the screen, with the same two fields, so
        // the test needs no server.
        screen->didLoadPayUrl({{"payurl", kFirstPage}, {"bspData", kBspData}});
        env_.runUntilIdle();
    }

    bool navigate(const std::string& url) { return engine->navigate(url, WebNavigationType::LinkClicked); }

    std::shared_ptr<OnFakeEngine<ZVChargeViewController>> screen;
};

TEST_F(ZVChargeViewControllerTest, TheScreenLoadsNothingUntilTheApiAnswersThenItsPage) {
    EXPECT_EQ(screen->title(), "收款");
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), kit::Color::black());
    EXPECT_EQ(screen->webContainer()->frame().origin.y, 0);
    EXPECT_EQ(screen->firstPageUrl(), kFirstPage);
    EXPECT_EQ(screen->bspData(), kBspData);
    EXPECT_EQ(engine->loaded(), std::vector<std::string>{kFirstPage});
}

TEST_F(ZVChargeViewControllerTest, TheFirstScanPageIsReplacedOnceAfter50MsByItsAddressWithThePaymentData) {
    // The refusal is what stops the page from opening without the payment data. The address with
    // the data is loaded later by the screen itself.
    EXPECT_FALSE(navigate(kScanPage));
    EXPECT_TRUE(screen->needPrevent());
    // The scan address already has a query, so the data is joined with & and not with a question
    // mark.
    const std::string rewritten = std::string(kScanPage) + "&bspData=" + kEscapedBspData;
    EXPECT_EQ(screen->offLineScanPayUrl(), rewritten);

    // The two steps close in on the delay: nothing new after 49 ms, the rewritten page after 51
    // ms.
    env_.runFor(0.049);
    EXPECT_EQ(engine->loaded().size(), 1u);
    env_.runFor(0.002);
    EXPECT_EQ(engine->loaded(), (std::vector<std::string>{kFirstPage, rewritten}));

    // Later scan pages, the rewritten one among them, pass as they are.
    EXPECT_TRUE(navigate(kScanPage));
    EXPECT_TRUE(navigate(rewritten));
    env_.runFor(1);
    // The fake engine also records navigations that were let through, so the two just made follow
    // the rewritten load. A further rewrite would show up here as a fifth entry.
    EXPECT_EQ(engine->loaded(), (std::vector<std::string>{kFirstPage, rewritten, kScanPage, rewritten}));
    EXPECT_EQ(screen->offLineScanPayUrl(), rewritten);
}

TEST(ZVChargePaymentData, TheDataIsOneEscapedQueryValueWhereverTheAddressEnds) {
    const struct {
        const char* url;
        const char* rewritten;
    } cases[] = {
        {"https://pay.example/offLineScanPay?a=1", "https://pay.example/offLineScanPay?a=1&bspData=x%2By"},
        {"https://pay.example/offLineScanPay", "https://pay.example/offLineScanPay?bspData=x%2By"},
        {"https://pay.example/offLineScanPay?a=1#top", "https://pay.example/offLineScanPay?a=1&bspData=x%2By#top"},
        {"https://pay.example/offLineScanPay#top", "https://pay.example/offLineScanPay?bspData=x%2By#top"},
    };
    // The four addresses pair a query or none with a fragment or none. The data must come before
    // the #, since a fragment is not sent to the server.
    for (const auto& c : cases) EXPECT_EQ(ZVChargeViewController::addingPaymentData(c.url, "x+y"), c.rewritten);
}

TEST_F(ZVChargeViewControllerTest, TheSuccessPageShowsTheAlertOnceAndItsButtonClosesTheScreen) {
    EXPECT_TRUE(navigate(kSuccessPage));
    // The second visit would raise a second alert if the screen did not remember, through
    // shownAlertView, that one was shown.
    EXPECT_TRUE(navigate(kSuccessPage));
    env_.runFor(1);
    ASSERT_EQ(alerts().size(), 1u);
    const auto alert = alerts()[0];
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "支付成功~");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_TRUE(screen->shownAlertView());

    ASSERT_NE(alert->buttonAtIndex(0), nullptr);
    alert->buttonAtIndex(0)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ZVChargeViewControllerTest, OtherSitesGetNoPaymentDataAndCannotClaimSuccess) {
    // The first three differ from the first page's origin in just one part each: host, scheme and
    // port. The last one is a success page on a foreign host.
    for (const char* url : {"https://other.example/mobile/offLineScanPay?order=7",
                            "http://pay.example/mobile/offLineScanPay?order=7",
                            "https://pay.example:8443/mobile/offLineScanPay?order=7",
                            "https://other.example/mobile/wxOffLineScanSuccess"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(navigate(url));
    }
    env_.runFor(1);
    EXPECT_TRUE(screen->offLineScanPayUrl().empty());
    EXPECT_FALSE(screen->shownAlertView());
    EXPECT_TRUE(alerts().empty());
    for (const auto& loaded : engine->loaded()) EXPECT_EQ(loaded.find("bspData"), std::string::npos) << loaded;
    // The site's own page is still rewritten afterwards.
    EXPECT_FALSE(navigate("HTTPS://PAY.EXAMPLE/mobile/offLineScanPay?order=8"));
}

TEST_F(ZVChargeViewControllerTest, TheBackAddressMeansNothingHere) {
    // The contract screens close on this address; the payment screen must stay on top.
    navigate("native://back");
    env_.runFor(1);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST(ZVChargeOrigin, TheOriginIsSchemeHostAndPortInLowerCase) {
    EXPECT_EQ(ZVChargeViewController::originOf("HTTPS://Pay.Example:8443/a?b#c"), "https://pay.example:8443");
    // The host ends at the question mark, so the slash inside the query plays no part.
    EXPECT_EQ(ZVChargeViewController::originOf("https://pay.example?x=/y"), "https://pay.example");
    EXPECT_EQ(ZVChargeViewController::originOf("native://back"), "native://back");
    // One case for each way to have no origin: empty text, no scheme separator, an empty scheme
    // and an empty host.
    for (const char* none : {"", "pay.example/x", "://x", "https:///x"}) {
        EXPECT_EQ(ZVChargeViewController::originOf(none), "") << none;
    }
}

}  // namespace
