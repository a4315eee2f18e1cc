/*
 * Draws the trend screen in a window and compares the picture with a stored snapshot. Each test
 * first calls open(), which signs in, sets the city and category paths, shows the controller and
 * waits for the sandbox server's answers. The test may then scroll or switch the orientation
 * before matches() renders a frame. Session, window and controller live in the fixture, and
 * matches() relies on the state that open() left there.
 */
#include "insight/ZVLineChartViewController.h"

#include "foundation/state/ZVParamModel.h"
#include "insight/ZVLineChart.h"
#include "platform/core/Text.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The first tab in a 375 x 667 window over the sandbox's statistics, after the charts have grown
// and selected their newest day.
class ZVLineChartViewControllerSnapshotTest : public ::testing::Test {
protected:
    ZVLineChartViewControllerSnapshotTest() {
        zova::test::pinFonts();
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
    }
    // Releases the window before the controller whose view it shows; plain member destruction
    // would release the controller first. The session is declared first, so it outlives both.
    ~ZVLineChartViewControllerSnapshotTest() override {
        window_.reset();
        screen_.reset();
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    // The paths are set before the controller is created, so it starts with them. This has to
    // return void because ASSERT_TRUE leaves it by a plain return.
    void open(bool yellowPages) {
        ASSERT_TRUE(yellowPages ? session_.signInYellowPages() : session_.signInRecruitment());
        const auto param = ZVParamModel::sharedParamModel();
        param->setCityFullPath(std::string(yellowPages ? "1" : "2"));
        param->setCateFullPath(std::string(yellowPages ? "8601" : "9224,9225"));
        screen_ = std::make_shared<ZVLineChartViewController>();
        window_->setRootView(screen_->view());
        window_->layoutIfNeeded();
        const std::size_t statistics = yellowPages ? 2 : 4;
        // Waits for a count of answers, two for yellow pages and four for recruitment, before the
        // rest settles and the selection delay runs.
        ASSERT_TRUE(session_.env().runUntil([&] { return answered() >= statistics; }));
        session_.settle(session_.sandbox().server().exchanges().size());
        session_.env().runFor(ZVLineChart::kDefaultSelectionDelay + 0.5);
    }

    // A status of 0 means no answer yet. Other requests are left out, so they cannot end the wait
    // in open() early.
    std::size_t answered() {
        const auto& exchanges = session_.sandbox().server().exchanges();
        return static_cast<std::size_t>(std::count_if(exchanges.begin(), exchanges.end(), [](const auto& exchange) {
            return exchange.status != 0 && (kit::contains(exchange.target, "/pv/") ||
                                            kit::contains(exchange.target, "/resumenum/"));
        }));
    }

    bool matches(const std::string& name) {
        session_.env().runFor(1.2);
        window_->layoutIfNeeded();
        kit::Compositor compositor(window_->layerPtr(), {375, 667}, 2);
        compositor.renderFrame();
        return zova::test::matchesSnapshot(*compositor.snapshot(), zova::test::storedSnapshot(__FILE__, name));
    }

    zova::test::SelectionSession session_;
    std::shared_ptr<kit::Window> window_ = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<ZVLineChartViewController> screen_;
};

TEST_F(ZVLineChartViewControllerSnapshotTest, TrafficWithTheNewestDaySelected) {
    open(true);
    EXPECT_TRUE(matches("trends_traffic"));
}

TEST_F(ZVLineChartViewControllerSnapshotTest, MemberComparison) {
    open(true);
    screen_->contentView()->setContentOffset({0, 0});
    EXPECT_TRUE(matches("trends_members"));
}

TEST_F(ZVLineChartViewControllerSnapshotTest, PiePage) {
    open(true);
    // Pages lie one view height apart, so the third starts at twice that height.
    screen_->contentView()->setContentOffset({0, 2 * screen_->view()->bounds().size.height});
    EXPECT_TRUE(matches("trends_pie"));
}

TEST_F(ZVLineChartViewControllerSnapshotTest, ResumeTrafficInLandscape) {
    open(false);
    screen_->changeOrigen(*screen_->changeOrigenButton());
    // The selection delay runs again, since the wait in open() ended before the switch.
    session_.env().runFor(ZVLineChart::kDefaultSelectionDelay + 0.5);
    EXPECT_TRUE(matches("trends_landscape"));
}

}  // namespace
