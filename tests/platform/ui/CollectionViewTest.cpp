/*
 * Checks the flow layout as plain arithmetic, then a live grid that scrolls, reuses cells and
 * takes taps. In the grid tests one object serves as both data source and delegate: a test sets
 * its count, calls reloadData and then layoutIfNeeded, and only then looks at cells. The fixture
 * counts the cells its factory makes, which is how reuse is measured.
 */
#include "platform/ui/CollectionView.h"

#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {
namespace {

TEST(CollectionViewFlowLayout, FillsLinesFromTheLeftAndSharesTheSpareRoom) {
    CollectionViewFlowLayout layout;
    layout.itemSize = {100, 80};
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 5;
    layout.sectionInset = {8, 15, 8, 15};
    // 375 less 30 holds three items of 100 with at least 10 between them: the 45 spare points
    // make gaps of 22.5.
    EXPECT_EQ(layout.itemsPerLine(375), 3);
    const auto result = layout.layout(375, {4, 0, 1});
    ASSERT_EQ(result.frames.size(), 3u);
    const auto& first = result.frames[0];
    EXPECT_EQ(first[0], (Rect{15, 8, 100, 80}));
    EXPECT_EQ(first[1], (Rect{137.5, 8, 100, 80}));
    EXPECT_EQ(first[2], (Rect{260, 8, 100, 80}));
    // The fourth item wraps to the next line, at 8 + 80 + 5 = 93.
    EXPECT_EQ(first[3], (Rect{15, 93, 100, 80}));
    EXPECT_TRUE(result.frames[1].empty());
    // Section 0 ends at 8 + 165 + 8; the empty one takes its insets; the last starts after.
    EXPECT_EQ(result.frames[2][0], (Rect{15, 181 + 16 + 8, 100, 80}));
    // The last item starts at 205, and its height and the bottom inset end the content at 293.
    EXPECT_DOUBLE_EQ(result.contentSize.height, 205 + 80 + 8);
}

TEST(CollectionViewFlowLayout, ALineOfOneCentresItsItem) {
    CollectionViewFlowLayout layout;
    layout.itemSize = {300, 50};
    EXPECT_EQ(layout.itemsPerLine(375), 1);
    // With a single item there is no gap to take the 75 spare points, so half of them go on each
    // side.
    EXPECT_EQ(layout.layout(375, {1}).frames[0][0], (Rect{37.5, 0, 300, 50}));
}

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // The section is ignored, so the same count is returned whatever section is asked for.
    long collectionViewNumberOfItemsInSection(CollectionView&, long) override { return count; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                             const IndexPath& path) override {
        auto cell = view.dequeueReusableCell("item", path);
        // The tag records the item the cell was last filled for, so a reused cell that was not
        // filled again gives itself away.
        cell->setTag(path.item());
        return cell;
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& path) override {
        selected.push_back(path);
    }

    long count = 0;
    std::vector<IndexPath> selected;
};

class CollectionViewGrid : public test::ControlTest {
protected:
    CollectionViewGrid() {
        CollectionViewFlowLayout layout;
        // Spacings are left at their defaults; the positions in the tests below count on 10 points
        // between lines.
        layout.itemSize = {100, 100};
        layout.sectionInset = {0, 15, 0, 15};
        grid = std::make_shared<CollectionView>(window->bounds(), layout);
        grid->registerCellFactory("item", [this](const std::string& id) {
            ++made;
            return std::make_shared<CollectionViewCell>(id);
        });
        grid->setDataSource(items);
        grid->setDelegate(items);
        window->addSubview(grid);
    }

    std::shared_ptr<CollectionView> grid;
    // Created here rather than in the constructor body, so it already exists when the body hands
    // it to the grid.
    std::shared_ptr<Items> items = std::make_shared<Items>();
    int made = 0;
};

TEST_F(CollectionViewGrid, OnlyItemsInViewHaveCellsAndTheyAreReused) {
    items->count = 3000;
    grid->reloadData();
    grid->layoutIfNeeded();
    // Lines of three, 110 points apart: seven lines reach into 667 points.
    EXPECT_EQ(grid->visibleCells().size(), 21u);
    for (const double y : {5000.0, 20000.0, 108900.0}) {  // each inside a line of items
        grid->setContentOffset({0, y});
        grid->layoutIfNeeded();
        const auto first = grid->indexPathsForVisibleItems().front();
        EXPECT_EQ(first.item(), static_cast<long>(y / 110) * 3);
        EXPECT_EQ(grid->cellForItemAtIndexPath(first)->tag(), first.item());
    }
    // Four separate screens of 21 items would need 84 cells without reuse. The bound leaves room
    // for just one line of three beyond a full screen.
    EXPECT_LE(made, 24);
    EXPECT_EQ(grid->totalDataCount(), 3000u);
}

TEST_F(CollectionViewGrid, ATapSelectsTheItemUnderTheFinger) {
    items->count = 5;
    grid->reloadData();
    grid->layoutIfNeeded();
    tap({260 + 50, 110 + 50});  // line 1, the right column: item 5 does not exist
    tap({137.5 + 50, 50});
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{IndexPath::forItem(1, 0)}));
    EXPECT_TRUE(grid->cellForItemAtIndexPath(IndexPath::forItem(1, 0))->isSelected());
    EXPECT_FALSE(grid->cellForItemAtIndexPath(IndexPath::forItem(9, 0)));
    // The data source would answer 5 here, so the grid itself has to know that there is no section
    // 1.
    EXPECT_EQ(grid->numberOfItemsInSection(1), 0);
}

}  // namespace
}  // namespace kit
