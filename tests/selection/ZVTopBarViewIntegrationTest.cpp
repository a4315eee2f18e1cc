/*
 * Runs the filter bar against a sandbox session, from the list requests through taps on titles and
 * rows to the paths written in the shared ZVParamModel. A test signs in, builds one or two host
 * screens, waits for the lists and then taps, letting the animations end between steps. The hosts
 * write what their bars report to one log, so its order shows who heard what. The last test
 * answers with empty lists to follow the retries and their end.
 */
#include "selection/ZVTopBarView.h"

#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Files.h"
#include "selection/ZVFilePathVM.h"
#include "tests/selection/SelectionSession.h"
#include "tests/selection/TopBarHostScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;
using zova::test::SelectionSession;
using zova::test::TopBarHostScreen;
using zova::test::TopBarSettings;
using Log = std::vector<std::string>;

// In order: title alignment (1 splits the strip into halves), city depth, category depth and the
// around flag. City depth 1 is what lets a city open a column of districts.
constexpr TopBarSettings kYellowPages{1, 1, 1, false};

class ZVTopBarViewIntegrationTest : public ::testing::Test {
protected:
    ZVTopBarViewIntegrationTest() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~ZVTopBarViewIntegrationTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    std::unique_ptr<TopBarHostScreen> host(const TopBarSettings& settings, const std::string& name = "owner") {
        return std::make_unique<TopBarHostScreen>(session_.env().clock(), session_.env().loop(), log_, settings, name);
    }

    // Waits for the bar's two list loads.
    void waitForLists() {
        // The lists are watched in the shared model, where the bar puts them once they arrive. A
        // failed ASSERT leaves only this helper, not the test that called it.
        auto& param = *ZVParamModel::sharedParamModel();
        ASSERT_TRUE(session_.env().runUntil([&] { return !param.cityModels().empty() && !param.cateModels().empty(); }));
        session_.env().runUntilIdle();
    }

    void settle() { session_.env().runFor(0.5); }

    // Screens are locals of the test bodies, so they are gone before the session and log they were
    // built on.
    SelectionSession session_;
    Log log_;
};

TEST_F(ZVTopBarViewIntegrationTest, ChoosingACityWithDistrictsOpensItsColumnAndAllKeepsTheCity) {
    ASSERT_TRUE(session_.signInYellowPages());
    auto screen = host(kYellowPages);
    waitForLists();
    auto& bar = *screen->bar();
    EXPECT_EQ(bar.cityRequestTime(), 1);

    screen->tapTitle(ZVTopBarView::kCityTag);
    settle();
    ASSERT_EQ(bar.curTable(), bar.tableArray()[0]);
    auto& cities = *bar.curTable();
    // One section for each entry of the letter array, so the table and the loader must agree on
    // the grouping.
    EXPECT_EQ(cities.numberOfSections(), static_cast<long>(ZVCityCateVM::sharedCityCateVM()->cityLetterArray().size()));
    EXPECT_EQ(TopBarHostScreen::rowText(cities, {0, 0}), "北京");

    screen->tapRow(cities, {0, 0});
    settle();
    ASSERT_TRUE(bar.subView1());
    auto& districts = *bar.subView1()->table();
    EXPECT_EQ(districts.numberOfRowsInSection(0), 13);  // "全部" and the 12 districts
    EXPECT_EQ(TopBarHostScreen::rowText(districts, {0, 0}), "全部");
    EXPECT_EQ(districts.indexPathForSelectedRow(), (kit::IndexPath{0, 0}));
    EXPECT_EQ(TopBarHostScreen::rowText(districts, {0, 1}), "东城区");
    auto& param = *ZVParamModel::sharedParamModel();
    // Opening the district column already writes the city by itself, which matches the preselected
    // 全部 row.
    EXPECT_EQ(param.cityFullName(), "北京");

    screen->tapRow(districts, {0, 3});  // 朝阳区
    settle();
    EXPECT_EQ(param.cityFullName(), "北京,朝阳区");
    // Ids are joined in the same order as the names: 1 for 北京, then 1103 for 朝阳区.
    EXPECT_EQ(param.cityFullPath(), "1,1103");
    EXPECT_EQ(bar.btnArray()[0]->titleForState(kit::ControlState::Normal), "朝阳区");
    // The title tap gives "click", the district "last", and the close that follows "filter". The
    // 北京 row adds nothing, as it only opened a column.
    EXPECT_EQ(log_, (Log{"owner click", "owner last", "owner filter"}));
    EXPECT_FALSE(bar.curTable());
}

TEST_F(ZVTopBarViewIntegrationTest, ChoosingACategoryWritesTheJoinedPathAndASecondBarHearsTheClose) {
    ASSERT_TRUE(session_.signInYellowPages());
    auto trends = host(kYellowPages, "trends");
    waitForLists();
    // Built after the wait on purpose: with both lists already in the shared model, this bar has
    // nothing to ask for.
    auto prices = host(kYellowPages, "prices");
    session_.env().runUntilIdle();
    EXPECT_EQ(prices->bar()->cityRequestTime(), 0);  // the lists were there
    auto& bar = *trends->bar();
    auto& param = *ZVParamModel::sharedParamModel();
    // A close flips this flag, so only the change from the earlier value means something, not true
    // or false itself.
    const bool before = param.requestData();

    trends->tapTitle(ZVTopBarView::kCateTag);
    settle();
    ASSERT_EQ(bar.curTable(), bar.tableArray()[1]);
    const auto& categories = param.cateModels();
    ASSERT_FALSE(categories.empty());
    const std::string parent = categories[0]->catename();
    trends->tapRow(*bar.curTable(), {0, 0});
    settle();
    ASSERT_TRUE(bar.subView1());
    const std::string child = TopBarHostScreen::rowText(*bar.subView1()->table(), {0, 0});
    trends->tapRow(*bar.subView1()->table(), {0, 0});
    settle();

    EXPECT_EQ(param.cateFullName(), parent + "," + child);
    ASSERT_EQ(param.catePathModels().size(), 2u);
    EXPECT_EQ(param.cateFullPath(), std::to_string(param.catePathModels()[0]->cateid) + "," +
                                        std::to_string(param.catePathModels()[1]->cateid));
    EXPECT_NE(param.requestData(), before);
    // Both bars show the new category; both owners heard the close, once.
    EXPECT_EQ(bar.btnArray()[1]->titleForState(kit::ControlState::Normal), child);
    EXPECT_EQ(prices->bar()->btnArray()[1]->titleForState(kit::ControlState::Normal), child);
    // Only the tapped bar's owner gets "click" and "last"; the close reaches the owners of both
    // bars.
    EXPECT_EQ(log_, (Log{"trends click", "trends last", "trends filter", "prices filter"}));
}

TEST(ZVTopBarViewEmptyListsIntegrationTest, EmptyListsAreAskedForFiveTimesThenThePillShows) {
    kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
    // A sandbox whose city and category lists come back empty.
    std::atomic<int> listRequests{0};
    zova::test::SandboxFixture::Options options;
    // The route counts through a reference to listRequests, which is declared before the session
    // and therefore outlives it.
    options.routes = [&](sandbox::SandboxServer& server) {
        server.route("GET", "api/phone/utils/(cities|cates)/.*", [&](const sandbox::ApiRequest&) {
            ++listRequests;
            return Json{{"ret", 0}, {"msg", ""}, {"data", Json{{"list", Json::array()}, {"cacheVersion", "1"}}}};
        });
    };
    SelectionSession empty(std::move(options));
    ASSERT_TRUE(empty.signInYellowPages());
    ZVFilePathVM paths;
    // Written after the sign-in, since the path depends on the user, and before the screen exists,
    // so that the bar starts with a file in place. By the end it must be gone.
    ASSERT_TRUE(kit::Files::writeAtomically(paths.cityFile(), "stale"));

    Log log;
    TopBarHostScreen screen(empty.env().clock(), empty.env().loop(), log, kYellowPages);
    auto& bar = *screen.bar();
    ASSERT_TRUE(empty.env().runUntil([&] { return bar.cityRequestTime() == 5 && bar.cateRequestTime() == 5; }));
    // One pill for each list that gave up, counted among the container's direct subviews.
    ASSERT_TRUE(empty.env().runUntil([&] {
        std::size_t pills = 0;
        for (const auto& view : screen.container()->subviews()) pills += dynamic_cast<ZVFailureIndicator*>(view.get()) ? 1 : 0;
        return pills == 2;
    }));
    // More time passes to show that the retries have stopped: two lists at five requests each make
    // 10, and no eleventh may follow.
    empty.settle(10);
    EXPECT_EQ(listRequests, 10);
    EXPECT_EQ(bar.cityRequestTime(), 5);
    EXPECT_FALSE(kit::Files::exists(paths.cityFile()));
    EXPECT_TRUE(bar.tableArray()[0]->numberOfSections() <= 1);
    EXPECT_TRUE(ZVParamModel::sharedParamModel()->cityModels().empty());
    kit::ImageCatalog::shared().setSearchPaths({});
}

}  // namespace
