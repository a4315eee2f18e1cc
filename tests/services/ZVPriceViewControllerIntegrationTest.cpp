/*
 * Runs the price screen against the in-process sandbox server, from sign-in to the filled table. A
 * test signs in, sets the layout, shows the screen and waits until the server has recorded a price
 * request and the loading indicator is gone. It then compares the request's path and the table's
 * cells with what the account or the filter choice calls for. The server's list of exchanges only
 * grows within a test, so the waits work on running totals.
 */
#include "services/ZVPriceViewController.h"

#include "foundation/network/RequestMaker.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "sandbox/Fault.h"
#include "selection/ZVTopBarView.h"
#include "services/KWFormView.h"
#include "services/ZVPriceFormView.h"
#include "tests/services/ServicesScreenHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zova::test::ServicesScreenHost;

// Matched as a substring of the recorded targets, so it has to be spelled exactly as the requests
// spell it.
constexpr const char* kPricePath = "/api/phone/promotoin/";

class ZVPriceViewControllerIntegrationTest : public ::testing::Test {
protected:
    // The price-list requests the sandbox has answered so far.
    std::vector<std::string> priceRequests() {
        std::vector<std::string> targets;
        for (const auto& exchange : host_.session.sandbox().server().exchanges()) {
            if (exchange.target.find(kPricePath) != std::string::npos) targets.push_back(exchange.target);
        }
        return targets;
    }

    // Opens the screen in the layout of the signed-in user and waits for its first list.
    std::shared_ptr<ZVPriceViewController> open(bool crmLayout) {
        // The layout flag is set before the screen exists, so the screen sees it from the start.
        // current_ is set before the wait because waitForPriceRequests() reads the loading
        // indicator through it. Waiting for a total of 1 suits only the first screen of a test.
        host_.shell->crmLayout = crmLayout;
        auto screen = std::make_shared<ZVPriceViewController>();
        current_ = screen;
        host_.show(screen, crmLayout);
        waitForPriceRequests(1);
        return screen;
    }

    // Waits until the sandbox has answered `count` price lists and the screen has taken the last answer.
    void waitForPriceRequests(std::size_t count) {
        // An answer recorded by the server may not have reached the screen yet. The second wait,
        // for the loading indicator to go, closes that gap; without it a test could read the old
        // rows. `count` is the total since the fixture was made, not the number of new requests.
        EXPECT_TRUE(host_.session.env().runUntil([&] { return priceRequests().size() >= count; }));
        EXPECT_TRUE(host_.session.env().runUntil([&] { return !current_ || !current_->loadingIndicator().hud(); }));
        host_.driver.advance(0.5);
    }

    // "(none)" marks a cell that doesn't exist, which keeps it apart from a cell with an empty
    // title.
    static std::string cellText(ZVPriceViewController& screen, long column, long row) {
        kit::Button* cell = screen.priceForm()->formView()->itemAtColumn(column, row);
        return cell ? cell->titleForState(kit::ControlState::Normal).value_or("") : "(none)";
    }

    // Declared before current_, so the fixture lets go of its screen before the host is torn down.
    ServicesScreenHost host_;
    std::shared_ptr<ZVPriceViewController> current_;
};

TEST_F(ZVPriceViewControllerIntegrationTest, EachSampleAccountGetsThePricesOfItsCityAndCategory) {
    const struct {
        const char* name;
        const char* password;
        bool crmLayout;
        const char* target;
    } accounts[] = {
        // A one-level category path: every category of the line on the first query.
        {"zhangwei", "Zova@100001", true, "/api/phone/promotoin/100001/0/1"},
        {"liuyang", "Zova@100002", false, "/api/phone/promotoin/100002/9225/2"},
    };
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.name);
        // Clears the category the previous account may have left in the defaults, which could
        // otherwise end up in this account's request.
        kit::UserDefaults::standardUserDefaults().removeObjectForKey(RequestMaker::kProductCateIdKey);
        // Requests of the earlier account are still in the list, so this round waits for one more
        // than it found. open() isn't used here, as its total of 1 is already reached in the
        // second round.
        const std::size_t before = priceRequests().size();
        ASSERT_TRUE(host_.session.signIn(account.name, account.password));
        host_.shell->crmLayout = account.crmLayout;
        auto screen = std::make_shared<ZVPriceViewController>();
        current_ = screen;
        host_.show(screen, account.crmLayout);
        waitForPriceRequests(before + 1);
        // Exactly one new request: opening the screen must not load the list twice.
        ASSERT_EQ(priceRequests().size(), before + 1);
        EXPECT_NE(priceRequests().back().find(account.target), std::string::npos) << priceRequests().back();

        const kit::Json& rows = screen->priceForm()->priceDatas();
        ASSERT_TRUE(rows.is_array());
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(cellText(*screen, 0, 0), rows[0]["desc"].get<std::string>());
        EXPECT_EQ(cellText(*screen, 1, 0), rows[0]["priceDesc"].get<std::string>());
        // Each row has three cells, so the grid's size shows that no row was lost or left over.
        EXPECT_EQ(screen->priceForm()->formView()->subviews().size(), 3 * rows.size());
        // The plus-menu layout draws its own bar and puts the content under it.
        EXPECT_EQ(static_cast<bool>(screen->navigationView()), !account.crmLayout);
        EXPECT_EQ(screen->bgView()->frame().origin.y, account.crmLayout ? 0 : 64);
        EXPECT_TRUE(ServicesScreenHost::failures(*screen->view()).empty());
    }
    EXPECT_EQ(host_.shell->pages.back(), std::optional<std::string>("page_view_priceList"));
}

TEST_F(ZVPriceViewControllerIntegrationTest, AFinalFilterChoiceReloadsAndAPlainCloseDoesNot) {
    ASSERT_TRUE(host_.session.signInRecruitment());
    auto screen = open(false);
    ASSERT_EQ(priceRequests().size(), 1u);
    const std::string firstDesc = cellText(*screen, 0, 0);

    // Closing without a final choice asks for nothing.
    screen->topBarViewTitleFilter();
    // Time passes before the count is read, so that a reload set off by the close would have a
    // chance to show up.
    host_.driver.advance(0.5);
    EXPECT_EQ(priceRequests().size(), 1u);

    // The recruitment line's cities have no further column: a city row is a final choice.
    auto& bar = *screen->topBarView();
    ASSERT_TRUE(host_.driver.tap(*bar.btnArray()[0]));
    host_.driver.advance(0.5);
    ASSERT_TRUE(bar.curTable());
    auto& cities = *bar.curTable();
    const kit::IndexPath beijing{0, 0};
    // Table views hand out cells only for rows on screen. The row is therefore scrolled into view
    // without animation and laid out at once, before its cell is looked up and tapped.
    cities.scrollToRowAtIndexPath(beijing, kit::TableViewScrollPosition::Top, false);
    cities.layoutIfNeeded();
    const auto cell = cities.cellForRowAtIndexPath(beijing);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(host_.driver.tap(*cell));
    waitForPriceRequests(2);

    ASSERT_EQ(priceRequests().size(), 2u);
    // Only the city changes, to 1; the category stays 9225.
    EXPECT_NE(priceRequests().back().find("/api/phone/promotoin/100002/9225/1"), std::string::npos)
        << priceRequests().back();
    EXPECT_EQ(kit::UserDefaults::standardUserDefaults().integerForKey(RequestMaker::kProductCityIdKey), 1);
    // The choice has been used up by the reload.
    EXPECT_FALSE(screen->shouldRst());
    EXPECT_NE(cellText(*screen, 1, 0), "(none)");
}

TEST_F(ZVPriceViewControllerIntegrationTest, AFailingListKeepsTheTableAndShowsTheMessage) {
    ASSERT_TRUE(host_.session.signInRecruitment());
    auto screen = open(true);
    const kit::Json before = screen->priceForm()->priceDatas();
    ASSERT_FALSE(before.empty());

    // Injected after the first list has arrived, so the fault meets the reload and the table has
    // rows to keep.
    host_.session.sandbox().server().injectFault(sandbox::Fault::Refused);
    // These two calls stand in for a final choice followed by the closing of the filter; the
    // second alone doesn't reload, as the test above shows. The refused request is recorded too,
    // so the wait for two still ends.
    screen->topBarViewDidSelectedLastitem();
    screen->topBarViewTitleFilter();
    waitForPriceRequests(2);

    EXPECT_EQ(screen->priceForm()->priceDatas(), before);
    EXPECT_EQ(screen->priceForm()->formView()->subviews().size(), 3 * before.size());
    EXPECT_EQ(ServicesScreenHost::failures(*screen->view()).size(), 1u);
    EXPECT_FALSE(screen->loadingIndicator().hud());
}

}  // namespace
