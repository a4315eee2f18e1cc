/*
 * Compares pictures of the filter bar, closed and with its panels open, with stored snapshots.
 * Each test signs in with fixed path texts and the sandbox's sample lists, hosts one bar, taps it
 * into the wanted state and has the window rendered. Fonts, image folder, window size and scale
 * are pinned, as a change in one of them would change the pictures. The lists go straight through
 * the shared loader into ZVParamModel before a bar is built.
 */
#include "selection/ZVTopBarView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/layers/Compositor.h"
#include "sandbox/CategoryDirectory.h"
#include "sandbox/CityDirectory.h"
#include "selection/ZVCityCateVM.h"
#include "selection/ZVTopBarSubView.h"
#include "tests/selection/TopBarHostScreen.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;
using zova::test::TopBarHostScreen;
using zova::test::TopBarSettings;

// The filter bar over the sandbox's sample lists, signed in as the given product line.
class TopBarSnapshot : public zova::test::RuntimeTest {
protected:
    TopBarSnapshot() {
        zova::test::pinFonts();
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVParamModel::resetSharedParamModelForTests();
        ZVCityCateVM::resetSharedCityCateVMForTests();
    }
    ~TopBarSnapshot() override {
        // The screen goes before the shared objects its bar works with are reset. Left to the
        // member's own destruction it would go after this body, which is too late.
        screen_.reset();
        ZVAnalytics::resetSharedInstanceForTests();  // its worker reaches this runtime
        ZVCityCateVM::resetSharedCityCateVMForTests();
        ZVParamModel::resetSharedParamModelForTests();
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    // The user is set before the lists, and the category list is picked for the same product line.
    // Call this before host(), so that the bar finds its titles and lists in place.
    void signIn(int productLine, const char* city, const char* cityId, const char* cates, const char* cateIds) {
        auto& param = *ZVParamModel::sharedParamModel();
        param.setUser(ZVUserModel::modelWithDic(Json{{"productLine", productLine},
                                                     {"dispCityFullName", city},
                                                     {"dispCityFullPath", cityId},
                                                     {"dispCateFullName", cates},
                                                     {"dispCateFullPath", cateIds}}));
        const auto data = zova::test::sourceRoot() / "sandbox/data";
        std::string error;
        const auto cities = sandbox::CityDirectory::load(data, error);
        const auto categories = sandbox::CategoryDirectory::load(data, error);
        // One error text serves both loads; if either directory is missing, the helper stops here,
        // before the pointers are used.
        ASSERT_TRUE(cities && categories) << error;
        const auto vm = ZVCityCateVM::sharedCityCateVM();
        vm->getCityModels(Json{{"list", cities->userCityList()}},
                          [&](const ZVCityModel::List& list) { param.setCityModels(list); });
        vm->getCateModels(Json{{"list", categories->list(productLine)}},
                          [&](const ZVCateModel::List& list) { param.setCateModels(list); });
        // Lets work the loader has queued finish, so the lists are in the shared model on return.
        env_.runUntilIdle();
    }

    // Keeps a single screen: a second call destroys the one before, and references taken from that
    // one or its bar then dangle.
    TopBarHostScreen& host(const TopBarSettings& settings) {
        screen_ = std::make_unique<TopBarHostScreen>(env_.clock(), env_.loop(), log_, settings);
        return *screen_;
    }

    kit::ImagePtr picture() {
        // A second is longer than the panel's animation, so a test may ask for a picture right
        // after a tap, as the city panel test does.
        env_.runFor(1);
        kit::Compositor compositor(screen_->window()->layerPtr(), {375, 667}, 2);
        compositor.renderFrame();
        return compositor.snapshot();
    }

    bool matches(const std::string& name) {
        return zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, name));
    }

    std::vector<std::string> log_;
    std::unique_ptr<TopBarHostScreen> screen_;
};

// The path holds two city names so that depth matters: city depth 1 in the first row titles the
// bar 朝阳区, depth 0 in the others 北京.
TEST_F(TopBarSnapshot, StripInTheTitleLayouts) {
    signIn(100001, "北京,朝阳区", "1,1103", "家政服务,保洁清洗", "8601,86011");
    const struct {
        const char* name;
        TopBarSettings settings;
    } rows[] = {
        {"top_bar_halves", {1, 1, 1, false}},
        {"top_bar_left", {3, 0, 1, false}},
        {"top_bar_around", {3, 0, 1, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto& bar = *host(row.settings).bar();
        // isAround, set last, shows from the next retitle on, as a selection change makes it.
        bar.setCityDepth(bar.cityDepth());
        EXPECT_TRUE(matches(row.name));
    }
}

TEST_F(TopBarSnapshot, CityPanelWithLetterSections) {
    signIn(100001, "北京", "1", "家政服务,保洁清洗", "8601,86011");
    auto& screen = host({1, 0, 1, false});
    screen.tapTitle(ZVTopBarView::kCityTag);
    EXPECT_TRUE(matches("top_bar_city_panel"));
}

// Category depth 2 allows a third column. Each tap waits 0.4 s, past the opening animation,
// because the next column has to exist before a row in it can be tapped.
TEST_F(TopBarSnapshot, ThreeColumnCategoryPanel) {
    signIn(100002, "上海", "2", "全职招聘,销售", "9224,9225");
    auto& screen = host({1, 0, 2, false});
    auto& bar = *screen.bar();
    screen.tapTitle(ZVTopBarView::kCateTag);
    env_.runFor(0.4);
    screen.tapRow(*bar.curTable(), {0, 0});
    env_.runFor(0.4);
    // Stops the test here if the row opened no column; the next line would otherwise follow a null
    // pointer.
    ASSERT_TRUE(bar.subView1());
    screen.tapRow(*bar.subView1()->table(), {0, 0});
    env_.runFor(0.4);
    ASSERT_TRUE(bar.subView2());
    EXPECT_TRUE(matches("top_bar_category_columns"));
}

}  // namespace
