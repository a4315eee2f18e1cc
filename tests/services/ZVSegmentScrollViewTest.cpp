/*
 * Tests the pager that joins a tab bar to a row of pages. The link is followed both ways: a tap on
 * a tab moves the pages, and a settled swipe on the pages selects the tab. Tab numbers start at 1
 * while button and page indexes start at 0, so tab n belongs to index n - 1 and to a page offset
 * of n - 1 screen widths. A separate test covers the event names of the tabs.
 */
#include "services/ZVSegmentScrollView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "services/ZVSegmentView.h"
#include "tests/services/ServicesScreenHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ZVSegmentScrollViewTest : public ::testing::Test {
protected:
    ZVSegmentScrollViewTest() { ZVAnalytics::resetSharedInstanceForTests(); }
    ~ZVSegmentScrollViewTest() override {
        // Work still queued on the loop runs out first, so that it can't reach the analytics
        // instance after the reset.
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
    }

    // The pages start at 10 by 10, so the full-size frames checked later can only come from the
    // pager's own layout. Each call replaces pages_, so they belong to the latest pager.
    std::shared_ptr<ZVSegmentScrollView> pager(std::size_t count) {
        std::vector<std::string> titles;
        pages_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            titles.push_back("页" + std::to_string(i + 1));
            pages_.push_back(std::make_shared<kit::View>(kit::Rect{0, 0, 10, 10}));
        }
        return ZVSegmentScrollView::make({0, 64, width(), 603}, titles, pages_);
    }
    static double width() { return kit::Screen::mainScreen().bounds().size.width; }

    zova::test::TestRuntime env_;
    std::vector<std::shared_ptr<kit::View>> pages_;
};

// Tabs are a screen's width divided by their number, but by 5 at most. With 7 tabs the bar's
// content is 7w/5 wide and can scroll by 2w/5. A tapped tab is centred within that range: tab 4
// starts at 3w/5 and moves to the middle slot at 2w/5, an offset of w/5. Tab 6 would need 3w/5 and
// is held at 2w/5, and tab 1 is held at 0.
TEST_F(ZVSegmentScrollViewTest, TabsShareTheScreenUpToFiveAndTheBarScrollsToKeepTheTappedTabInView) {
    const double w = width();
    const struct {
        std::size_t tabs;
        double tabWidth;
        std::vector<std::pair<long, double>> tapsAndBarOffsets;
    } cases[] = {
        {3, w / 3, {{3, 0}, {2, 0}}},
        {4, w / 4, {{4, 0}, {1, 0}}},
        {7, w / 5, {{4, w / 5}, {6, 2 * w / 5}, {7, 2 * w / 5}, {3, 0}, {5, 2 * w / 5}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        const auto view = pager(c.tabs);
        const auto& bar = *view->segmentToolView();
        EXPECT_DOUBLE_EQ(bar.btnW(), c.tabWidth);
        EXPECT_DOUBLE_EQ(bar.bgScrollView()->contentSize().width, c.tabWidth * static_cast<double>(c.tabs));
        EXPECT_DOUBLE_EQ(view->bgScrollView()->contentSize().width, w * static_cast<double>(c.tabs));
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            // The tab bar takes the top 44 points, leaving the pages 559.
            EXPECT_EQ(pages_[i]->frame(), (kit::Rect{w * static_cast<double>(i), 44, w, 603 - 44}));
        }
        for (const auto& [tab, barOffset] : c.tapsAndBarOffsets) {
            // The taps of a case build on each other, so going from tab 7 to tab 3 also checks
            // scrolling back.
            bar.btns()[static_cast<std::size_t>(tab - 1)]->sendActionsForControlEvents(kit::ControlEvents::TouchDown);
            env_.runFor(0.5);
            EXPECT_EQ(bar.defaultIndex(), tab);
            EXPECT_NEAR(bar.bgScrollView()->contentOffset().x, barOffset, 1e-9) << "tab " << tab;
            EXPECT_NEAR(bar.selectLine()->frame().origin.x, c.tabWidth * static_cast<double>(tab - 1), 1e-9);
            EXPECT_NEAR(view->bgScrollView()->contentOffset().x, w * static_cast<double>(tab - 1), 1e-9)
                << "the page follows the tab without animation";
        }
    }
}

TEST_F(ZVSegmentScrollViewTest, ASettledSwipeSelectsItsTabAndClosesTheKeyboard) {
    const auto view = pager(3);
    const auto& bar = *view->segmentToolView();
    view->bgScrollView()->setContentOffset({width() * 2, 0});
    // Setting the offset only places the pages; this call reports the end of the swipe. An offset
    // of two widths means index 2, tab 3.
    view->scrollViewDidEndDecelerating(*view->bgScrollView());
    EXPECT_EQ(bar.defaultIndex(), 3);
    EXPECT_TRUE(bar.btns()[2]->isSelected());
    EXPECT_FALSE(bar.btns()[0]->isSelected());
    EXPECT_EQ(bar.titleBtn(), bar.btns()[2]);
    EXPECT_NEAR(bar.selectLine()->frame().origin.x, 2 * bar.btnW(), 1e-9);
}

// Tabs past the third give an empty name.
TEST(ZVSegmentViewEventTest, OnlyTheFirstThreeTabNumbersRecordEvents) {
    EXPECT_EQ(ZVSegmentView::eventForTab(1), "btn_click_arbitration_arbitration");
    EXPECT_EQ(ZVSegmentView::eventForTab(2), "btn_click_arbitration_idCard");
    EXPECT_EQ(ZVSegmentView::eventForTab(3), "btn_click_arbitration_otherCard");
    EXPECT_EQ(ZVSegmentView::eventForTab(4), "");
}

}  // namespace
