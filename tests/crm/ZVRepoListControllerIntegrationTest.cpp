/*
 * Opens the four pools, types 0 to 3, in a signed-in session and checks the forms they send and
 * the rows, titles and footer that result. Each test opens a pool, which loads its first page, and
 * then wraps further actions in a helper that waits until the pool has stopped loading. Paging,
 * sorting, refreshing, swipe-to-delete and entering a key customer are covered. Injected server
 * faults provoke failed pages and replies that arrive out of order.
 */
#include "crm/ZVRepoListController.h"

#include "crm/ZVInputListController.h"
#include "crm/ZVRepoListFilterView.h"
#include "crm/ZVRepoListViewCell.h"
#include "foundation/ui/ZVUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/crm/CrmSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using zova::test::CrmSession;
using Form = std::map<std::string, std::string>;

class ZVRepoListControllerIntegrationTest : public ::testing::Test {
protected:
    // The delay lets a request sent right after a slowed one be answered first, which the test on
    // dropped replies needs. Static, because it is called in the initializer of crm_, before the
    // fixture is complete.
    static zova::test::SandboxFixture::Options slowOptions() {
        zova::test::SandboxFixture::Options options;
        options.slowReplyDelay = std::chrono::milliseconds(400);
        return options;
    }

    ZVRepoListControllerIntegrationTest() { EXPECT_TRUE(crm_.session.signInYellowPages()); }

    // Opens the pool and waits for its first page.
    std::shared_ptr<ZVRepoListController> open(unsigned type) {
        auto pool = std::make_shared<ZVRepoListController>(type);
        crm_.show(pool);
        // Relies on loading having begun by the time show returns; otherwise the wait would end
        // with no rows.
        crm_.waitFor([&] { return !pool->isLoading(); });
        return pool;
    }

    // Runs the action and waits for the pool's replies.
    void answered(const ZVRepoListController& pool, const std::function<void()>& action) {
        action();
        // Returns at once if the action sent nothing, as with load-more in pools 0 and 1. A test
        // that expects silence therefore has to let some time pass itself.
        crm_.waitFor([&] { return !pool.isLoading(); });
    }

    // Gives both kinds of row a comparable identity, in display order: vipId for key customers and
    // ID for the rest. A key customer without an id counts as an empty text, so positions stay
    // aligned.
    static std::vector<std::string> ids(const ZVRepoListController& pool) {
        std::vector<std::string> ids;
        for (const auto& row : pool.chances()) {
            if (const auto vip = std::dynamic_pointer_cast<ZVRepoListVipModel>(row)) {
                ids.push_back(vip->vipId.value_or(""));
            } else {
                ids.push_back(row->ID);
            }
        }
        return ids;
    }

    // The number in the path is the library type, not the pool type: pool 1 asks getlibrarylist/6
    // and pool 2 getlibrarylist/2. Pool 3 has its own endpoint without a number.
    static std::string listEndpoint(unsigned type) {
        const int library = ZVRepoListController::poolSettings(type).libraryType;
        return type == 3 ? "getvipbusiness" : "getlibrarylist/" + std::to_string(library);
    }

    CrmSession crm_{slowOptions()};
};

TEST_F(ZVRepoListControllerIntegrationTest, EachPoolLoadsItsFirstAndSecondPage) {
    // Pools 0 and 1 ask for 30 rows in one go and show the count in the title. Pool 2 gets a full
    // second page, 15 plus 15, so its footer stays open. Pool 3 has 6 rows in all, so its second
    // page adds nothing and ends the paging.
    const struct {
        unsigned type;
        Form firstRequest;
        const char* title;
        std::size_t firstRows;
        std::size_t secondRows;  // after one load-more; pools 0 and 1 never page
        bool noMoreData;
    } cases[] = {
        {0,
         {{"ownerId", "CRM20018832"}, {"businessTimeType", "5"}, {"pageSize", "30"}, {"pageIndex", "1"}},
         "临时库8/30",
         8,
         8,
         false},
        {1,
         {{"ownerId", "CRM20018832"}, {"businessTimeType", "5"}, {"pageSize", "30"}, {"pageIndex", "1"}},
         "私有库12/30",
         12,
         12,
         false},
        {2,
         {{"ownerId", "CRM20018832"}, {"businessTimeType", "2"}, {"pageSize", "15"}, {"pageIndex", "1"}},
         "公海",
         15,
         30,
         false},
        {3, {{"userId", "20018832"}, {"pageSize", "15"}, {"pageIndex", "1"}}, "重点客户", 6, 6, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.title);
        const auto pool = open(entry.type);
        EXPECT_EQ(crm_.lastForm(listEndpoint(entry.type)), entry.firstRequest);
        EXPECT_EQ(pool->title(), entry.title);
        EXPECT_EQ(pool->chances().size(), entry.firstRows);
        EXPECT_EQ(pool->tableView()->numberOfRowsInSection(0), static_cast<long>(entry.firstRows));

        const auto before = crm_.exchangeCount();
        answered(*pool, [&] { pool->loadMore(); });
        if (ZVRepoListController::poolSettings(entry.type).loadsMore) {
            EXPECT_EQ(crm_.lastForm(listEndpoint(entry.type)).at("pageIndex"), "2");
        } else {
            // The helper has returned at once here, so this pause gives a stray request the time
            // to show up in the count.
            crm_.driver.advance(0.5);
            EXPECT_EQ(crm_.exchangeCount(), before);  // nothing sent
        }
        EXPECT_EQ(pool->chances().size(), entry.secondRows);
        const auto& footer = pool->tableView()->loadMoreFooter();
        // The footer pointer is tested first, so a table without one counts as not finished.
        EXPECT_EQ(footer && footer->state() == kit::RefreshState::NoMoreData, entry.noMoreData);
    }
}

TEST_F(ZVRepoListControllerIntegrationTest, PagingEndsWithNoMoreDataAndAFailedPageIsAskedAgain) {
    const auto pool = open(2);
    // The release reasons fill the one array the detail screens are handed.
    const auto reasons = pool->releaseReasons();
    ASSERT_EQ(reasons->size(), 4u);
    EXPECT_EQ(reasons->front()->releaseTypesName, "客户无意向");
    answered(*pool, [&] { pool->loadMore(); });
    EXPECT_EQ(pool->releaseReasons(), reasons);
    // A refused third page leaves the rows and is asked again, not skipped.
    crm_.server().injectFault(sandbox::Fault::Refused);
    answered(*pool, [&] { pool->loadMore(); });
    EXPECT_EQ(pool->chances().size(), 30u);
    // The index moves on only when a page arrives. Had the refused page 3 raised it, the next call
    // would ask for page 4 and leave a gap of 15 rows.
    EXPECT_EQ(pool->pageIndex(), 2);
    answered(*pool, [&] { pool->loadMore(); });
    EXPECT_EQ(crm_.lastForm("getlibrarylist/2").at("pageIndex"), "3");
    // The third page brings 10 rows, fewer than the 15 asked for, so 30 becomes 40 and the call
    // after it adds none.
    EXPECT_EQ(pool->chances().size(), 40u);
    answered(*pool, [&] { pool->loadMore(); });
    EXPECT_EQ(pool->chances().size(), 40u);
    EXPECT_EQ(pool->tableView()->loadMoreFooter()->state(), kit::RefreshState::NoMoreData);

    // A pull-to-refresh clears the no-more-data state and shows page 1 again.
    answered(*pool, [&] { ZVUtils::beginPullRefreshForScrollView(*pool->tableView()); });
    EXPECT_EQ(pool->chances().size(), 15u);
    EXPECT_NE(pool->tableView()->loadMoreFooter()->state(), kit::RefreshState::NoMoreData);
}

TEST_F(ZVRepoListControllerIntegrationTest, ASortChangeReloadsFromPageOne) {
    const auto pool = open(2);
    // Loads a second page first, so that going back to page one is visible as 30 rows shrinking to
    // 15.
    answered(*pool, [&] { pool->loadMore(); });
    ASSERT_EQ(pool->chances().size(), 30u);

    // The position of a title is not the value sent: the button at index 2 sends businessTimeType
    // 1, and the one at index 1 sends 3.
    auto& created = *pool->filterView()->buttons()[2];
    answered(*pool, [&] { ASSERT_TRUE(crm_.driver.tap(created)); });
    const Form request = crm_.lastForm("getlibrarylist/2");
    EXPECT_EQ(request.at("businessTimeType"), "1");
    EXPECT_EQ(request.at("pageIndex"), "1");
    EXPECT_EQ(pool->chances().size(), 15u);
    EXPECT_EQ(pool->pageIndex(), 1);
    // Newest creation first.
    const auto& first = dynamic_cast<ZVRepoListModel&>(*pool->chances().front());
    const auto& last = dynamic_cast<ZVRepoListModel&>(*pool->chances().back());
    // Compares the times as texts, and only those of the first and last row. A row without a time
    // counts as the smallest value.
    EXPECT_GE(first.businessTime.value_or(""), last.businessTime.value_or(""));

    // The chosen title again sends nothing.
    const auto before = crm_.exchangeCount();
    ASSERT_TRUE(crm_.driver.tap(created));
    crm_.driver.advance(0.5);
    EXPECT_EQ(crm_.exchangeCount(), before);
}

// The private pool's first opportunity stands right below the sort bar and takes a tap, after a
// sort change and after a pull to refresh alike.
TEST_F(ZVRepoListControllerIntegrationTest, TheFirstRowLiesBelowTheSortBar) {
    const auto pool = open(1);
    auto& table = *pool->tableView();
    auto& bar = *pool->filterView();
    kit::Window& window = *crm_.app.window();
    // The ASSERT inside leaves only this lambda, so after a failure the test goes on to its next
    // step.
    const auto firstRowIsShown = [&](const char* after) {
        SCOPED_TRACE(after);
        // Converting to a null view gives window coordinates, which makes the bar, the table and
        // the row comparable although they have different parents.
        const kit::Rect barFrame = bar.convertRectToView(bar.bounds(), nullptr);
        EXPECT_EQ(barFrame.height(), ZVRepoListController::kFilterHeight);
        const auto row = table.cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(row);
        // Straight below the bar: neither under it nor under the pull-to-refresh header.
        const kit::Rect rowFrame = row->convertRectToView(row->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(rowFrame.minY(), barFrame.maxY());
        EXPECT_DOUBLE_EQ(table.convertRectToView(table.bounds(), nullptr).minY(), barFrame.maxY());
        // Hits the middle of the row. The view found may be a label inside the cell, so being a
        // descendant is enough; a header or bar lying over the row would be found instead and
        // fail.
        const kit::View* hit = window.hitTest({rowFrame.midX(), rowFrame.midY()}, nullptr);
        EXPECT_TRUE(hit && hit->isDescendantOfView(row.get()));
    };
    answered(*pool, [&] { ASSERT_TRUE(crm_.driver.tap(*bar.buttons()[1])); });
    EXPECT_EQ(crm_.lastForm("getlibrarylist/6").at("businessTimeType"), "3");
    firstRowIsShown("a sort change");
    answered(*pool, [&] { ZVUtils::beginPullRefreshForScrollView(table); });
    firstRowIsShown("a pull to refresh");
}

TEST_F(ZVRepoListControllerIntegrationTest, AReplyForAnEarlierPageOrSortIsDropped) {
    const auto pool = open(2);
    const auto firstPage = ids(*pool);

    // A slow load-more answered after the refresh that followed it.
    crm_.server().injectFault(sandbox::Fault::SlowReply);
    // The fault slows the load-more, so the refresh is answered first. If the late page were still
    // appended, the pool would show more than its first page.
    answered(*pool, [&] {
        pool->loadMore();
        pool->refresh();
    });
    EXPECT_EQ(ids(*pool), firstPage);
    EXPECT_EQ(pool->title(), "公海");

    // A slow reply for the release time, answered after the one for the creation time.
    crm_.server().injectFault(sandbox::Fault::SlowReply);
    answered(*pool, [&] {
        pool->filterV_clickIndex(1);
        pool->filterV_clickIndex(2);
    });
    // The second choice has to stand, even though the reply for the first one comes in later.
    EXPECT_EQ(pool->businessTimeType(), 1);
    const auto byCreation = ids(*pool);
    // Loads the same sort again with nothing else under way. Equal ids show that the rows above
    // already came from the creation-time reply.
    answered(*pool, [&] { pool->refresh(); });
    EXPECT_EQ(ids(*pool), byCreation);
    // Makes sure the two orders really differ, as otherwise the comparison above would prove
    // little.
    EXPECT_NE(byCreation, firstPage);
}

TEST_F(ZVRepoListControllerIntegrationTest, AKeyCustomerIsDeletedBySwipe) {
    const auto pool = open(3);
    const auto before = ids(*pool);
    ASSERT_EQ(before.size(), 6u);
    auto& table = *pool->tableView();
    // The second row is used rather than the first, so deleting the wrong index would be noticed.
    const auto row = table.cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(row);
    // The swipe looks for its view by text, so the title is read from the cell first.
    const std::string title = static_cast<ZVRepoListViewCell&>(*row).titleL().text();
    ASSERT_TRUE(crm_.driver.swipe(kit::ViewQuery::withText(title), kit::AutomationDriver::Direction::Left));
    crm_.driver.advance(0.5);
    // The button is there only after the swipe has settled. The wait covers the delete request,
    // since the row must be gone when the ids are compared.
    answered(*pool, [&] { ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("删除"))); });
    EXPECT_EQ(crm_.lastForm("delvipbusiness"), (Form{{"userId", "20018832"}, {"vipId", before[1]}}));
    auto expected = before;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ids(*pool), expected);
    EXPECT_EQ(table.numberOfRowsInSection(0), 5);
    EXPECT_FALSE(table.isEditing());

    // The server no longer has it.
    answered(*pool, [&] { pool->refresh(); });
    // The first comparison could pass by removing the row locally; after a refresh the list comes
    // from the server again.
    EXPECT_EQ(ids(*pool), expected);
}

TEST_F(ZVRepoListControllerIntegrationTest, AnEnteredKeyCustomerAppearsInItsPool) {
    const auto pool = open(3);
    ASSERT_TRUE(pool->navigationItem()->rightBarButtonItem());
    pool->addUserItemClick();
    crm_.driver.advance(0.6);
    // Gives null if anything but the entry form is on top, and the next line then stops the test.
    const auto form = std::dynamic_pointer_cast<ZVInputListController>(crm_.navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVip());
    // Rows 3 to 5 are the company, the contact and the phone on the enterprise form, which is the
    // one shown without switching.
    form->dataArray()[3]->itemText = "新锐广告有限公司";
    form->dataArray()[4]->itemText = "周杰";
    form->dataArray()[5]->itemText = "13900000000";
    form->commitBtnClick();
    crm_.waitFor([&] { return !form->isSubmitting(); });
    EXPECT_EQ(crm_.alertMessage(), "录入成功");
    // Answering the alert closes the form and makes the pool reload, so the wait has to include
    // that reload.
    answered(*pool, [&] { ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("确定"))); });
    EXPECT_EQ(crm_.navigation->topViewController(), pool);
    // The pool starts with 6 key customers, and the entered one is expected in front as the
    // seventh.
    ASSERT_EQ(pool->chances().size(), 7u);
    const auto& added = dynamic_cast<ZVRepoListVipModel&>(*pool->chances().front());
    EXPECT_EQ(added.custName, "新锐广告有限公司");
    // The id was made by the form and sent with the request, so the row must carry that same id
    // and not one given by the server.
    EXPECT_EQ(added.vipId, crm_.lastForm("addvipbusiness").at("vipId"));
}

}  // namespace
