/*
 * Follows a user from the tiles of the CRM home through the pool lists, details, more-info screens
 * and entry forms, and checks two logs along the way. A page is reported when its screen comes
 * into view; the analytics records take the tap events, and a page's name when its screen leaves.
 * The tests build the expected lists step by step beside the navigation, so the order of the steps
 * is the order of the entries. The page list is cleared between walks, while the records are cut
 * by a starting count.
 */
#include "crm/ZVCRMListController.h"

#include "crm/ZVInputListController.h"
#include "crm/ZVRepoListController.h"
#include "platform/ui/TableView.h"
#include "tests/crm/CrmSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zova::test::CrmSession;
using Names = std::vector<std::string>;

// The CRM home as the application makes it, with its page reporter, at the root of the tab; the
// opportunity detail made by name as the pool lists make it.
class ZVCRMListControllerIntegrationTest : public ::testing::Test {
protected:
    // The reporter is attached before the home is shown; otherwise the home's first page report
    // would be missed. The detail class must be registered before a row is tapped, since the pools
    // make it by name.
    ZVCRMListControllerIntegrationTest() {
        EXPECT_TRUE(crm_.session.signInYellowPages());
        kit::ViewControllerRegistry::shared().registerClass<ZVCRMDetailController>(ZVCRMDetailController::kClassName);
        home_->setPageReporter(crm_.pageReporter());
        crm_.show(home_);
    }

    // Taps the tile and returns the screen it opened.
    std::shared_ptr<kit::ViewController> openTile(unsigned type) {
        // Goes through the home's own handler with a bare item that carries only the type. The
        // pause lets the transition end, so that the old screen has left and the new one has
        // reported.
        ZVCRMItem item;
        item.setItemType(type);
        home_->pushViewControllerWithItme(item);
        crm_.driver.advance(0.6);
        return crm_.navigation->topViewController();
    }

    // Returns straight to the root: screens lying between, such as the pool under a detail, do not
    // come into view and add nothing to either log.
    void backHome() {
        crm_.navigation->popToRootViewControllerAnimated(false);
        crm_.driver.advance(0.6);
    }

    CrmSession crm_;
    std::shared_ptr<ZVCRMListController> home_ = std::make_shared<ZVCRMListController>();
};

// Every screen on the road from a pool tile to the more-info screen reports its page while it is
// on view, and records the page as it leaves; each tap records its event.
TEST_F(ZVCRMListControllerIntegrationTest, EachPoolsScreensReportTheirPagesAndRecordTheirEvents) {
    EXPECT_EQ(crm_.reportedPages, Names{"page_view_crm"});
    const struct {
        // The tile's number on the home, which differs from the type a pool list is built with:
        // tile 0 opens the private pool here.
        unsigned tile;
        const char* tileEvent;
        const char* sortEvent;  // the first sort title, chosen on opening; none for key customers
        const char* pool;
        const char* rowEvent;
        const char* detail;
        const char* moreEvent;  // none for key customers, who have no more-info screen
        const char* more;
    } roads[] = {
        {2, "btn_click_crm_tempPods", "btn_click_temp_orderByFollow", "page_view_tempPods",
         "btn_click_temp_businessItem", "page_view_tempPods_detail", "btn_click_temp_detailMore",
         "page_view_temp_more"},
        {0, "btn_click_crm_privatePods", "btn_click_private_orderByFollow", "page_view_privatePods",
         "btn_click_private_businessItem", "page_view_privatePods_detail", "btn_click_private_detailMore",
         "page_view_privatePods_more"},
        {1, "btn_click_crm_publicPods", "btn_click_public_orderByUpdate", "page_view_publicPods",
         "btn_click_public_businessItem", "page_view_publicPods_detail", "btn_click_public_detailMore",
         "page_view_publicPods_more"},
        {6, "btn_click_crm_vipCustomer", nullptr, "page_view_vipCustomer", "btn_click_vipbusiness_businessItem",
         "page_view_vipCustomer_detail", nullptr, nullptr},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.pool);
        crm_.reportedPages.clear();
        // The count of records so far, so that only this road's records are compared at the end.
        const auto before = CrmSession::analyticsRecords().size();
        Names pages;
        Names records;

        const auto pool = std::dynamic_pointer_cast<ZVRepoListController>(openTile(road.tile));
        ASSERT_TRUE(pool);
        crm_.waitFor([&] { return !pool->isLoading(); });
        pages.push_back(road.pool);
        records.push_back(road.tileEvent);
        if (road.sortEvent) records.push_back(road.sortEvent);
        // The home's page is recorded last, after the tile's tap and the sort title, because the
        // home leaves only when the transition ends.
        records.push_back("page_view_crm");

        pool->tableViewDidSelectRowAtIndexPath(*pool->tableView(), {0, 0});
        crm_.driver.advance(0.6);
        const auto detail = std::dynamic_pointer_cast<ZVCRMDetailController>(crm_.navigation->topViewController());
        ASSERT_TRUE(detail);
        crm_.waitFor([&] { return !detail->hasPendingLoad(); });
        pages.push_back(road.detail);
        // The row's tap is recorded first, then the pool's page as the detail covers it.
        records.insert(records.end(), {road.rowEvent, road.pool});

        if (road.more) {
            ASSERT_TRUE(crm_.openMoreInfo(*detail));
            crm_.navigation->popViewControllerAnimated(false);
            crm_.driver.advance(0.6);
            // Going back brings the detail into view a second time, so its page is reported again.
            // In the records, the detail leaves when the more-info screen opens, and that screen
            // leaves on the way back.
            pages.insert(pages.end(), {road.more, road.detail});
            records.insert(records.end(), {road.moreEvent, road.detail, road.more});
        }
        backHome();
        pages.push_back("page_view_crm");
        // The detail leaves for good. For key customers this completes five records: the tile, the
        // home, the row, the pool and the detail.
        records.push_back(road.detail);

        EXPECT_EQ(crm_.reportedPages, pages);
        EXPECT_EQ(CrmSession::analyticsRecords(before), records);
    }
}

TEST_F(ZVCRMListControllerIntegrationTest, BothEntryFormsReportTheirPages) {
    const auto form = std::dynamic_pointer_cast<ZVInputListController>(openTile(5));
    ASSERT_TRUE(form);
    // Nothing was cleared before this point, so the home's first report still leads the list.
    EXPECT_EQ(crm_.reportedPages, (Names{"page_view_crm", "page_view_businessInput"}));
    backHome();

    // Clearing comes after the return home, which drops the home's own new report from the next
    // comparison.
    crm_.reportedPages.clear();
    const auto before = CrmSession::analyticsRecords().size();
    const auto keyCustomers = std::dynamic_pointer_cast<ZVRepoListController>(openTile(6));
    ASSERT_TRUE(keyCustomers);
    crm_.waitFor([&] { return !keyCustomers->isLoading(); });
    // The same form class serves both entries; opened from the key customers' list, it must be in
    // its vip state and report a page of its own.
    keyCustomers->addUserItemClick();
    crm_.driver.advance(0.6);
    const auto vipForm = std::dynamic_pointer_cast<ZVInputListController>(crm_.navigation->topViewController());
    ASSERT_TRUE(vipForm);
    EXPECT_TRUE(vipForm->isVip());
    EXPECT_EQ(crm_.reportedPages, (Names{"page_view_vipCustomer", "page_view_vipBusinessInput"}));
    backHome();
    // Compared only after the return home, because the form's page is recorded when the form
    // leaves. No sort event is expected for key customers.
    EXPECT_EQ(CrmSession::analyticsRecords(before), (Names{"btn_click_crm_vipCustomer", "page_view_crm",
                                           "btn_click_vipbusiness_addBusiness", "page_view_vipCustomer",
                                           "page_view_vipBusinessInput"}));
}

}  // namespace
