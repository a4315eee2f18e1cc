/*
 * Drives the filter bar, its columns and its cells on small hand-made lists, without a request.
 * The fixture signs a user in and passes the lists through the shared ZVCityCateVM into
 * ZVParamModel, and hosted bars then read and write that model. Taps on a host start animations,
 * so most steps are followed by settle() before frames and open tables are checked. All hosts
 * write to one log, which shows the order of the owners' calls and which owners were told. The
 * columns and the cell are also tested on their own.
 */
#include "selection/ZVTopBarView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "selection/ZVCityCateVM.h"
#include "selection/ZVTopBarCell.h"
#include "selection/ZVTopBarSubView.h"
#include "tests/selection/TopBarHostScreen.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;
using kit::Rect;
using zova::test::TopBarHostScreen;
using zova::test::TopBarSettings;
using Log = std::vector<std::string>;

// Lists as the loader delivers them: 北京 with three districts, 上海 and 成都 without; a category
// tree of two levels (家政服务 with two children, then a third level under 保洁清洗), and 其他
// without children.
Json barCities() {
    // Neither in id order nor clean of other values: a column has to sort these to 1101, 1102,
    // 1103 and pass over the string.
    const Json districts = Json::array({Json{{"cityid", 1103}, {"cityname", "朝阳区"}, {"depth", 1}},
                                        Json{{"cityid", 1101}, {"cityname", "东城区"}, {"depth", 1}},
                                        "not a record",
                                        Json{{"cityid", 1102}, {"cityname", "西城区"}, {"depth", 1}}});
    return Json{{"list", Json::array({Json{{"cityid", 1}, {"cityname", "北京"}, {"subcity", districts}},
                                      Json{{"cityid", 2}, {"cityname", "上海"}},
                                      Json{{"cityid", 31}, {"cityname", "成都"}}})}};
}

Json barCategories(const std::vector<std::string>& extra = {}) {
    const Json third = Json::array({Json{{"cateid", 9001}, {"catename", "日常保洁"}, {"depth", 2}}});
    // 保姆月嫂 stands first here but must be listed second, which shows that the order comes from the
    // loader's sorting and not from the data. Only 保洁清洗 has a further level.
    const Json second = Json::array({Json{{"cateid", 8602}, {"catename", "保姆月嫂"}, {"depth", 1}},
                                     Json{{"cateid", 8601}, {"catename", "保洁清洗"}, {"depth", 1}, {"subcate", third}}});
    Json list = Json::array({Json{{"cateid", 86}, {"catename", "家政服务"}, {"subcate", second}},
                             Json{{"cateid", 99}, {"catename", "其他"}}});
    // Extra names become top-level categories without children, numbered from 100 so that they
    // meet neither 86 nor 99.
    int id = 100;
    for (const auto& name : extra) list.push_back(Json{{"cateid", id++}, {"catename", name}});
    return Json{{"list", list}};
}

class ZVTopBarViewTest : public zova::test::RuntimeTest {
protected:
    // The shared objects are emptied before they are filled, and the user precedes the lists. A
    // bar hosted afterwards starts with 北京 and 保洁清洗 as its titles.
    ZVTopBarViewTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVParamModel::resetSharedParamModelForTests();
        ZVCityCateVM::resetSharedCityCateVMForTests();
        signIn(100001, "北京", "1", "家政服务,保洁清洗", "86,8601");
        loadLists(barCategories());
    }
    ~ZVTopBarViewTest() override {
        // Bars go first, while the shared objects they use are still the ones they were built
        // with.
        hosts_.clear();
        ZVAnalytics::resetSharedInstanceForTests();  // its worker reaches this runtime
        ZVCityCateVM::resetSharedCityCateVMForTests();
        ZVParamModel::resetSharedParamModelForTests();
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    static void signIn(int productLine, const char* cityNames, const char* cityIds, const char* cateNames,
                       const char* cateIds) {
        ZVParamModel::sharedParamModel()->setUser(ZVUserModel::modelWithDic(
            Json{{"productLine", productLine}, {"dispCityFullName", cityNames}, {"dispCityFullPath", cityIds},
                 {"dispCateFullName", cateNames}, {"dispCateFullPath", cateIds}}));
    }

    // The loader's lists and the session's, as after sign-in: no request is sent.
    void loadLists(const Json& categories) {
        // A second call replaces the lists of the fixture's constructor, which is how a test gets
        // other categories.
        const auto vm = ZVCityCateVM::sharedCityCateVM();
        auto& param = *ZVParamModel::sharedParamModel();
        vm->getCityModels(barCities(), [&](const ZVCityModel::List& list) { param.setCityModels(list); });
        vm->getCateModels(categories, [&](const ZVCateModel::List& list) { param.setCateModels(list); });
        env_.runUntilIdle();
    }

    // The vector holds pointers, so a returned reference stays valid when more hosts are added.
    // The name tells the owners apart in the shared log.
    TopBarHostScreen& host(const TopBarSettings& settings, const std::string& name = "owner") {
        hosts_.push_back(std::make_unique<TopBarHostScreen>(env_.clock(), env_.loop(), log_, settings, name));
        return *hosts_.back();
    }

    // Titles lie in tag order from kCityTag on, so the city is index 0 and the category index 1. A
    // button without a title reads as empty.
    std::string title(const ZVTopBarView& bar, long tag) const {
        return bar.btnArray()[static_cast<std::size_t>(tag - ZVTopBarView::kCityTag)]
            ->titleForState(kit::ControlState::Normal)
            .value_or("");
    }

    // Just over the 0.3 s for which an animation blocks title taps.
    void settle() { env_.runFor(0.35); }

    Log log_;
    std::vector<std::unique_ptr<TopBarHostScreen>> hosts_;
};

TEST_F(ZVTopBarViewTest, LaysTheTitlesOutByAlignment) {
    const struct {
        const char* name;
        TopBarSettings settings;
        // Expected frames in the bar's coordinates. An arrow starts 10 points after the right edge
        // of its title: 50 + 40 + 10 = 100 for the city when the titles run from 50, and 160 + 64
        // + 10 = 234 for the category.
        Rect city, cate, cityArrow, cateArrow;
    } rows[] = {
        {"halves", {1, 1, 1, false}, {0, 12.5, 187, 25}, {187, 12.5, 187, 25}, {197, 22.5, 6, 6}, {384, 22.5, 6, 6}},
        {"left from 50", {3, 0, 1, false}, {50, 12.5, 40, 25}, {160, 12.5, 64, 25}, {100, 22.5, 6, 6},
         {234, 22.5, 6, 6}},
        // G = (375 × 0.725 − 40 − 64) / 3; the arrows stay where the first pass put them.
        {"map spacing", {3, 0, 1, true}, {55.958333, 12.5, 40, 25}, {151.916667, 12.5, 64, 25}, {100, 22.5, 6, 6},
         {234, 22.5, 6, 6}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto& screen = host(row.settings);
        auto& bar = *screen.bar();
        // Fixed widths of 40 for 北京 and 64 for other titles keep the numbers free of real fonts.
        // Setting the measurer lays the strip out again, so the frames can be read at once. For
        // the map spacing, G = (271.875 − 104) / 3 ≈ 55.958, and the category starts at 2G + 40 ≈
        // 151.917.
        bar.setTitleWidthMeasurer([](const std::string& title) { return title == "北京" ? 40.0 : 64.0; });
        const auto near = [](const Rect& a, const Rect& b) {
            // Looser than the other checks because the expected x values are written to six
            // decimals only.
            EXPECT_NEAR(a.origin.x, b.origin.x, 1e-5);
            EXPECT_NEAR(a.origin.y, b.origin.y, 1e-9);
            EXPECT_NEAR(a.size.width, b.size.width, 1e-9);
            EXPECT_NEAR(a.size.height, b.size.height, 1e-9);
        };
        near(bar.btnArray()[0]->frame(), row.city);
        near(bar.btnArray()[1]->frame(), row.cate);
        near(bar.imageArray()[0]->frame(), row.cityArrow);
        near(bar.imageArray()[1]->frame(), row.cateArrow);
        EXPECT_EQ(bar.frame(), (Rect{0, 0, 375, 50}));
    }
}

TEST_F(ZVTopBarViewTest, RetitlesFromThePathTextsByDepth) {
    auto& bar = *host({1, 0, 1, false}).bar();
    auto& param = *ZVParamModel::sharedParamModel();
    // The rows share one bar and build on each other. Depth picks the name in the comma-joined
    // text: 1 takes 朝阳 from "北京,朝阳". An empty second name falls back to the first, and an empty
    // text leaves 北京, which the row before had set.
    const struct {
        const char* cityNames;
        int cityDepth;
        const char* city;
    } cityRows[] = {{"北京,朝阳", 0, "北京"}, {"北京,朝阳", 1, "朝阳"}, {"北京,", 1, "北京"}, {"", 1, "北京"}};
    for (const auto& row : cityRows) {
        param.setCityFullName(std::string(row.cityNames));
        bar.setCityDepth(row.cityDepth);
        EXPECT_EQ(title(bar, ZVTopBarView::kCityTag), row.city) << row.cityNames << " " << row.cityDepth;
    }
    // A category name at the top level alone never becomes the title.
    param.setCateFullName(std::string("装修建材"));
    // Still the title from the sign-in: category depth is 1 here, and the text has no second name
    // to show.
    EXPECT_EQ(title(bar, ZVTopBarView::kCateTag), "保洁清洗");
    param.setCateFullName(std::string("装修建材,防水补漏,屋顶"));
    EXPECT_EQ(title(bar, ZVTopBarView::kCateTag), "防水补漏");
    // The same three-name text now gives its third name; a new depth retitles without a new path.
    bar.setCateDepth(2);
    EXPECT_EQ(title(bar, ZVTopBarView::kCateTag), "屋顶");
    // A date chosen anywhere retitles the (hidden) date title.
    param.setDate(param.dateModels()[2]);
    EXPECT_EQ(title(bar, ZVTopBarView::kDateTag), "最近90天");
}

TEST_F(ZVTopBarViewTest, OpensClosesAndSwitchesPanelsAndTellsEveryOwner) {
    auto& screen = host({1, 0, 1, false}, "one");
    host({1, 0, 1, false}, "two");
    auto& bar = *screen.bar();
    const auto& city = bar.tableArray()[0];
    const auto& cate = bar.tableArray()[1];

    screen.tapTitle(ZVTopBarView::kCityTag);
    // An opening is told to the tapped bar's owner alone, so "two" is absent.
    EXPECT_EQ(log_, (Log{"one click"}));
    EXPECT_TRUE(bar.isAnimation());
    // While a panel is open the bar grows from its 50-point strip by the 553 points below it, 603
    // in all, so that it also receives touches beside the panel.
    EXPECT_EQ(bar.frame(), (Rect{0, 0, 375, 603}));  // the cover
    EXPECT_EQ(bar.curTitle(), bar.btnArray()[0]);
    // A second tap while the panel opens changes nothing.
    screen.tapTitle(ZVTopBarView::kCateTag);
    EXPECT_EQ(bar.curTitle(), bar.btnArray()[0]);
    settle();
    EXPECT_EQ(bar.curTable(), city);
    // One column takes half the width, 375 / 2 = 187.5, and starts right under the strip.
    EXPECT_EQ(bar.backView()->frame(), (Rect{0, 50, 187.5, 553}));
    EXPECT_EQ(city->frame(), (Rect{0, 0, 187.5, 553}));

    // Switching to the category: a close for every owner, then the opening for this one; the
    // category table comes in from the right while the city table leaves to the left.
    log_.clear();
    screen.tapTitle(ZVTopBarView::kCateTag);
    EXPECT_EQ(log_, (Log{"one filter", "two filter", "one click"}));
    settle();
    EXPECT_EQ(cate->frame().origin.x, 0);
    // A table that leaves is parked 250 points to its own side, city to the left and category to
    // the right, and taken out of the view tree.
    EXPECT_EQ(city->frame().origin.x, -250);
    EXPECT_FALSE(city->superview());
    EXPECT_EQ(bar.curTable(), cate);

    // And back: the signs swap.
    screen.tapTitle(ZVTopBarView::kCityTag);
    settle();
    EXPECT_EQ(city->frame().origin.x, 0);
    EXPECT_EQ(cate->frame().origin.x, 250);

    // The open title closes its panel: every owner hears it once.
    log_.clear();
    const bool toggle = ZVParamModel::sharedParamModel()->requestData();
    screen.tapTitle(ZVTopBarView::kCityTag);
    EXPECT_EQ(log_, (Log{"one filter", "two filter"}));
    EXPECT_NE(ZVParamModel::sharedParamModel()->requestData(), toggle);
    // The bar shrinks to its strip with the tap itself, but the open table and title are cleared
    // only once the animation has run, hence the settle() before those checks.
    EXPECT_EQ(bar.frame(), (Rect{0, 0, 375, 50}));
    settle();
    EXPECT_FALSE(bar.curTable());
    EXPECT_FALSE(bar.curTitle());
    // Closed means width 0; the position and height stay ready for the next opening.
    EXPECT_EQ(bar.backView()->frame(), (Rect{0, 50, 0, 553}));
}

TEST_F(ZVTopBarViewTest, HiddenMenuClosesQuietlyAndBlocksTapsWhileItAnimates) {
    auto& screen = host({1, 0, 1, false});
    auto& bar = *screen.bar();
    screen.tapTitle(ZVTopBarView::kCityTag);
    settle();
    log_.clear();
    const bool toggle = ZVParamModel::sharedParamModel()->requestData();
    // Unlike a close by tap, this one neither calls the owners nor flips requestData, so nothing
    // is asked to reload.
    bar.hiddenMenu();
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(ZVParamModel::sharedParamModel()->requestData(), toggle);
    settle();
    EXPECT_FALSE(bar.curTable());

    bar.hiddenMenu();  // nothing open: still 0.3 s of animation
    screen.tapTitle(ZVTopBarView::kCityTag);
    // The tap fell into the animation and was dropped, not queued: after settle() it takes a new
    // tap to open the panel.
    EXPECT_FALSE(bar.curTitle());
    settle();
    screen.tapTitle(ZVTopBarView::kCityTag);
    EXPECT_EQ(bar.curTitle(), bar.btnArray()[0]);
}

TEST_F(ZVTopBarViewTest, AFinalCityRowWritesTheCityAndCloses) {
    auto& screen = host({1, 0, 1, false});
    auto& bar = *screen.bar();
    screen.tapTitle(ZVTopBarView::kCityTag);
    settle();
    log_.clear();
    // Sections: 热门 (北京, 上海), C (成都). With cityDepth 0 北京 opens nothing.
    screen.tapRow(*bar.curTable(), {0, 1});
    auto& param = *ZVParamModel::sharedParamModel();
    EXPECT_EQ(param.cityFullName(), "上海");
    EXPECT_EQ(param.city()->cityid, 2);
    EXPECT_EQ(title(bar, ZVTopBarView::kCityTag), "上海");
    // The choice is reported before the close, so an owner hearing "filter" can already read the
    // new city.
    EXPECT_EQ(log_, (Log{"owner last", "owner filter"}));
    EXPECT_FALSE(bar.subView1());
}

TEST_F(ZVTopBarViewTest, ACategoryColumnOpensAndAnUnfinishedPathIsRestored) {
    auto& screen = host({1, 0, 2, false});
    auto& bar = *screen.bar();
    auto& param = *ZVParamModel::sharedParamModel();
    screen.tapTitle(ZVTopBarView::kCateTag);
    settle();
    screen.tapRow(*bar.curTable(), {0, 0});  // 家政服务 opens its column
    settle();
    ASSERT_TRUE(bar.subView1());
    // The path now holds 家政服务 alone and is unfinished, since that category has children still to
    // choose from.
    EXPECT_EQ(param.catePathModels().size(), 1u);
    // Two columns of 187.5 fill the 375 points.
    EXPECT_EQ(bar.backView()->frame().size.width, 375);
    EXPECT_EQ(bar.curTable()->frame().size.width, 187.5);
    auto& column = *bar.subView1()->table();
    EXPECT_EQ(TopBarHostScreen::rowText(column, {0, 0}), "保洁清洗");  // bao jie before bao mu
    // The same colour a selected top-level cell takes, so the chosen row runs into the column it
    // opened. The third column does this with the colour of level 1.
    EXPECT_EQ(bar.subView1()->backgroundColor(), ZV::colorWithHexString("#0D1F2F", 0.8));

    // 保洁清洗 opens a third column of a third of the width.
    screen.tapRow(column, {0, 0});
    settle();
    ASSERT_TRUE(bar.subView2());
    EXPECT_EQ(param.cateFullName(), "家政服务,保洁清洗");
    // Three columns share the width evenly, 375 / 3 = 125, so they start at 0, 125 and 250.
    EXPECT_NEAR(bar.subView1()->frame().origin.x, 125, 1e-9);
    EXPECT_NEAR(bar.subView1()->frame().size.width, 125, 1e-9);
    EXPECT_NEAR(bar.subView2()->frame().origin.x, 250, 1e-9);
    EXPECT_EQ(bar.subView2()->backgroundColor(), ZV::colorWithHexString("#062434", 0.8));

    // A new top-level row leaves a one-level path; a title tap brings the last whole path back
    // before the panel closes.
    screen.tapRow(*bar.curTable(), {0, 0});
    settle();
    EXPECT_EQ(param.catePathModels().size(), 1u);
    log_.clear();
    screen.tapTitle(ZVTopBarView::kCateTag);
    // Restored within the tap, ahead of the "filter" call, so the owner never filters by half a
    // path.
    EXPECT_EQ(param.cateFullName(), "家政服务,保洁清洗");
    EXPECT_EQ(log_, (Log{"owner filter"}));
    settle();

    // So does a touch on the cover beside an open panel.
    screen.tapTitle(ZVTopBarView::kCateTag);
    settle();
    screen.tapRow(*bar.curTable(), {0, 0});
    settle();
    screen.tapTitle(ZVTopBarView::kCityTag);  // switch: the path comes back, the city panel opens
    settle();
    // The switch has already restored the path, so it is cut back to one level by hand to see
    // whether a touch on the cover restores it too.
    param.setCatePathModels({param.catePathModels()[0]});
    log_.clear();
    // x = 300 lies to the right of the 187.5-point city panel and so hits the cover, not a row.
    screen.tapAt({300, 400});
    EXPECT_EQ(param.cateFullName(), "家政服务,保洁清洗");
    EXPECT_EQ(log_, (Log{"owner filter"}));
    settle();
    EXPECT_FALSE(bar.curTable());
}

TEST_F(ZVTopBarViewTest, AFinalTopLevelCategoryIsKeptByTheNextTap) {
    auto& screen = host({1, 0, 1, false});
    auto& bar = *screen.bar();
    auto& param = *ZVParamModel::sharedParamModel();
    screen.tapTitle(ZVTopBarView::kCateTag);
    settle();
    screen.tapRow(*bar.curTable(), {0, 1});  // 其他, without children
    settle();
    EXPECT_EQ(param.cateFullName(), "其他");
    EXPECT_EQ(title(bar, ZVTopBarView::kCateTag), "其他");
    screen.tapTitle(ZVTopBarView::kCityTag);
    // This path is one level long, just like an unfinished one. As 其他 has no children it counts as
    // whole, and the switch to the city must not bring back 家政服务,保洁清洗.
    EXPECT_EQ(param.cateFullName(), "其他");
}

// Which rows a further column lists, by product line, kind and depth.
TEST_F(ZVTopBarViewTest, ColumnsListTheChildrenWithAnAllRowWhereTheLineHasOne) {
    const auto bar = ZVTopBarView::init();
    // Expected rows are the usable children plus one for 全部: three districts give 4 for yellow
    // pages and 3 for recruitment. The string among the districts is not counted, and a null child
    // list still leaves the 全部 row.
    const struct {
        const char* name;
        int productLine;
        bool city;
        int parentDepth;
        Json children;
        bool allRow;
        long rows;
    } rows[] = {
        {"yellow pages, districts", 100001, true, 0, barCities()["list"][0]["subcity"], true, 4},
        {"recruitment, districts", 100002, true, 0, barCities()["list"][0]["subcity"], false, 3},
        {"recruitment, third level", 100002, false, 1, Json::array({Json{{"catename", "a"}}}), true, 2},
        {"yellow pages, third level", 100001, false, 1, Json::array({Json{{"catename", "a"}}}), false, 1},
        {"no child list", 100001, true, 0, Json(), true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Comes before the column gets its parent, because the product line decides whether there
        // is a 全部 row.
        signIn(row.productLine, "", "", "", "");
        auto column = std::make_shared<ZVTopBarSubView>();
        column->setFrame({0, 0, 187.5, 553});
        if (row.city) {
            auto parent = std::make_shared<ZVCityModel>();
            parent->cityname = "北京";
            parent->lat = 39.9;
            parent->depth = row.parentDepth;
            parent->subcity = row.children;
            column->setCityModel(parent);
        } else {
            auto parent = std::make_shared<ZVCateModel>();
            parent->depth = row.parentDepth;
            parent->subcate = row.children;
            column->setCateModel(parent);
        }
        EXPECT_EQ(column->hasAllRow(), row.allRow);
        auto& table = *column->table();
        EXPECT_EQ(table.numberOfRowsInSection(0), row.rows);
        if (row.allRow) {
            EXPECT_EQ(TopBarHostScreen::rowText(table, {0, 0}), "全部");
            EXPECT_EQ(table.indexPathForSelectedRow(), (kit::IndexPath{0, 0}));
            const auto cell = std::dynamic_pointer_cast<ZVTopBarCell>(table.cellForRowAtIndexPath({0, 0}));
            ASSERT_TRUE(cell);
            // 全部 ends the choice, so its cell must not be marked as opening a further column.
            EXPECT_FALSE(cell->sub());
            if (row.city) {
                // The 全部 row has a city model of its own: id 0 in place of a district's, with the
                // latitude taken from the parent.
                EXPECT_EQ(cell->cityModel()->cityid, 0);
                EXPECT_EQ(cell->cityModel()->lat, 39.9);
            }
        }
        if (row.rows > 2 && row.city) {
            // Districts by id: 东城区, 西城区, 朝阳区; the non-record element is skipped.
            const long first = row.allRow ? 1 : 0;
            // Districts start one row lower when 全部 is on top, so 朝阳区 is row 3 for yellow pages
            // and row 2 for recruitment.
            EXPECT_EQ(TopBarHostScreen::rowText(table, {0, first}), "东城区");
            EXPECT_EQ(TopBarHostScreen::rowText(table, {0, first + 2}), "朝阳区");
        }
    }
}

TEST_F(ZVTopBarViewTest, RecruitmentHidesTwoCategoryRows) {
    signIn(100002, "上海", "2", "", "");
    // Two categories from the base list and two extra ones make the 4 rows checked below.
    loadLists(barCategories({"求职信息", "找兼职"}));
    auto& bar = *host({1, 0, 2, false}).bar();
    auto& table = *bar.tableArray()[1];
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);
    for (long row = 0; row < 4; ++row) {
        // Names come from the loader's sorted list, whose order the table rows follow, so the test
        // need not know where sorting puts the hidden ones.
        const auto name = ZVCityCateVM::sharedCityCateVM()->cateModels()[static_cast<std::size_t>(row)]->catename();
        const bool hidden = name == "求职信息" || name == "找兼职";
        // A hidden category keeps its row at height 0, so row numbers still match the list's
        // indexes. Dropping the row instead would shift every later one.
        EXPECT_EQ(bar.tableViewHeightForRowAtIndexPath(table, {0, row}), hidden ? 0.0 : 50.0) << name;
        const auto cell = std::static_pointer_cast<ZVTopBarCell>(bar.tableViewCellForRowAtIndexPath(table, {0, row}));
        EXPECT_EQ(cell->cateModel() == nullptr, hidden) << name;
        EXPECT_EQ(cell->height(), hidden ? 0 : 50) << name;
    }
}

TEST(ZVTopBarCellTest, SubFlagsAndSelectedColoursFollowTheLevel) {
    // Stands before the cell so that the runtime is there while the cell is built and outlives it.
    zova::test::TestRuntime env;
    ZVTopBarCell cell;
    auto city = std::make_shared<ZVCityModel>();
    city->depth = 1;
    city->subcity = Json::array({Json{{"cityid", 5}}});
    cell.setCityDepth(1);
    cell.setCityModel(city);  // level 1 is not below cityDepth 1
    // Having children is not enough: the flag also needs a level below the depth allowed, and 1 <
    // 1 fails.
    EXPECT_FALSE(cell.sub());
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), ZV::colorWithHexString("#062434", 0.8));
    cell.setCityDepth(2);
    // The model is set again because the flag is worked out when a model arrives; with depth 2, 1
    // < 2 holds.
    cell.setCityModel(city);
    EXPECT_TRUE(cell.sub());

    cell.setDepth(0);
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), ZV::colorWithHexString("#0D1F2F", 0.8));
    // Follows depth 0 on purpose, so the colour left in place can be told from the ones for levels
    // 1 and 2.
    cell.setDepth(3);  // deeper levels keep their colour
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), ZV::colorWithHexString("#0D1F2F", 0.8));
    cell.setDepth(2);
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), kit::Color::clear());

    ZVDateModel dates;
    cell.setDateModel(dates.dateModels()[0]);
    // True is left over from the city above. A cell reused for a date therefore keeps its earlier
    // flag.
    EXPECT_TRUE(cell.sub());  // a date leaves the flag alone
    EXPECT_EQ(cell.textLabel().text(), "最近7天");
}

}  // namespace
