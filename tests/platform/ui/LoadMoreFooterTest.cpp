/*
 * Checks when a footer below a table's rows asks for more data: on being scrolled fully into view,
 * at the end of an upward drag on a short list, or on a tap. The fixture puts a table fed by Rows
 * into the window and counts the footer's callbacks in loads. A load stays in progress until the
 * test ends it, and meanwhile no other starts.
 */
#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class Rows : public TableViewDataSource {
public:
    long tableViewNumberOfRowsInSection(TableView&, long) override { return count; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) override {
        return std::make_shared<TableViewCell>();
    }
    long count = 30;
};

class LoadMoreFooterLoading : public test::ControlTest {
protected:
    LoadMoreFooterLoading() {
        table = std::make_shared<TableView>(window->bounds());
        table->setDataSource(rows);
        window->addSubview(table);
        table->layoutIfNeeded();
        footer = std::make_shared<LoadMoreFooter>([this] { ++loads; });
        table->setLoadMoreFooter(footer);
    }

    // Offset at which the end of the content, with the room reserved for the footer, meets the
    // table's bottom edge.
    double bottomOffset() const {
        return table->contentSize().height + table->contentInset().bottom - table->bounds().size.height;
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<LoadMoreFooter> footer;
    int loads = 0;
};

TEST_F(LoadMoreFooterLoading, ScrollingItIntoViewLoadsAndNoMoreDataStopsThatUntilReset) {
    EXPECT_EQ(footer->frame(), (Rect{0, 30 * 44, 375, LoadMoreFooter::kHeight}));
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, LoadMoreFooter::kHeight);
    table->setContentOffset({0, bottomOffset() - 10});
    EXPECT_EQ(loads, 0);  // not fully in view yet
    table->setContentOffset({0, bottomOffset()});
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->stateLabel().text(), "正在加载更多的数据...");
    table->setContentOffset({0, bottomOffset() + 5});
    EXPECT_EQ(loads, 1);  // already loading

    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel().text(), "已经全部加载完毕");
    // Scrolling away and back brings the footer into view afresh, so the unchanged count comes
    // from the no more data state, not from a lack of movement.
    table->setContentOffset({0, 0});
    table->setContentOffset({0, bottomOffset()});
    EXPECT_EQ(loads, 1);

    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    table->setContentOffset({0, 0});
    table->setContentOffset({0, bottomOffset()});
    EXPECT_EQ(loads, 2);
    footer->endRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::Idle);
}

TEST_F(LoadMoreFooterLoading, ItHidesWhileTheListIsEmptyAndGivesItsRoomBack) {
    rows->count = 0;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_TRUE(footer->isHidden());
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
    // The same kind of upward drag starts a load on a short list that has rows; with none it must
    // not.
    drag({200, 400}, {200, 200});
    settle();
    EXPECT_EQ(loads, 0);

    rows->count = 3;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_FALSE(footer->isHidden());
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, LoadMoreFooter::kHeight);
    EXPECT_DOUBLE_EQ(footer->frame().minY(), 3 * 44);
}

TEST_F(LoadMoreFooterLoading, ShortListsLoadWhenADragUpwardsEndsOrTheFooterIsTapped) {
    rows->count = 3;
    table->reloadData();
    table->layoutIfNeeded();
    drag({200, 400}, {200, 300});
    EXPECT_EQ(loads, 1);
    // Without this the footer would still be loading and the tap below would not count.
    footer->endRefreshing();
    settle();
    // The rows end at 3 * 44 = 132, so this is 20 points inside the footer, provided the table is
    // back at its top after the drag.
    tap({200, 3 * 44 + 20});
    EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace kit
