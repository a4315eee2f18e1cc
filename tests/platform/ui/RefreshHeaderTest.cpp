/*
 * Pulls a scroll view down by finger or starts a refresh in code, and checks the header's state,
 * its label and the room it takes. While refreshing, the header adds its height to the top inset,
 * which keeps it in view, and gives the height back when ended or replaced. The refresh callback
 * here just counts, so a refresh lasts until the test ends it.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class RefreshHeaderPulling : public test::ControlTest {
protected:
    // The top inset of 20 makes -20 the resting offset; the tests compare against both values.
    RefreshHeaderPulling() {
        scroll = std::make_shared<ScrollView>(window->bounds());
        scroll->setContentSize({375, 2000});
        scroll->setContentInset({20, 0, 0, 0});
        scroll->setContentOffset({0, -20});
        window->addSubview(scroll);
        header = std::make_shared<RefreshHeader>([this] { ++refreshes; });
        scroll->setRefreshHeader(header);
    }

    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<RefreshHeader> header;
    int refreshes = 0;
};

TEST_F(RefreshHeaderPulling, PullingPastItsHeightAndLettingGoRefreshesUntilEnded) {
    EXPECT_EQ(header->frame(), (Rect{0, -RefreshHeader::kHeight, 375, RefreshHeader::kHeight}));
    EXPECT_EQ(header->stateLabel().text(), "下拉可以刷新");
    // The last argument keeps the finger down, so the state before letting go can be seen. Pulling
    // alone does not start the refresh; the release does.
    drag({200, 100}, {200, 400}, 10, false);
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    EXPECT_EQ(header->stateLabel().text(), "松开立即刷新");
    finger.release({200, 400});
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(refreshes, 1);
    // The inset grows at once, while the offset arrives after settle().
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 20 + RefreshHeader::kHeight);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20 - RefreshHeader::kHeight);  // the header stays in view

    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 20);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20);
}

TEST_F(RefreshHeaderPulling, AShortPullGoesBackWithoutRefreshing) {
    // The finger moves 60 points, too little to leave the idle state.
    drag({200, 100}, {200, 160}, 6, false);
    EXPECT_EQ(header->state(), RefreshState::Idle);
    finger.release({200, 160});
    settle();
    EXPECT_EQ(refreshes, 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20);
}

TEST_F(RefreshHeaderPulling, BeginningInCodeShowsTheHeaderAndBeginningAgainDoesNothing) {
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(header->stateLabel().text(), "正在刷新数据中...");
    settle(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20 - RefreshHeader::kHeight);
    header->endRefreshing();
    // A second end must not take the height off the inset twice.
    header->endRefreshing();
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 20);
}

TEST_F(RefreshHeaderPulling, EndingBeforeTheHeaderHasScrolledIntoViewLeavesItHidden) {
    // Ends the refresh before the scroll has begun, then 0.1 seconds into it. In both cases the
    // unfinished scroll must not leave the header showing.
    for (const double after : {0.0, 0.1}) {
        SCOPED_TRACE(after);
        header->beginRefreshing();
        settle(after);
        header->endRefreshing();
        settle();
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20);
        EXPECT_DOUBLE_EQ(scroll->contentInset().top, 20);
    }
}

TEST_F(RefreshHeaderPulling, AHiddenHeaderIgnoresPullsAndAReplacedOneGivesItsRoomBack) {
    header->setHidden(true);
    drag({200, 100}, {200, 400});
    settle();
    EXPECT_EQ(refreshes, 0);

    header->setHidden(false);
    header->beginRefreshing();
    // Removed in the middle of a refresh, the header still returns its height: the inset falls
    // back to 20.
    scroll->setRefreshHeader(nullptr);
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 20);
    EXPECT_FALSE(header->superview());
}

}  // namespace
}  // namespace kit
