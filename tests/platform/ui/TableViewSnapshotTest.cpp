/*
 * Renders a table with section headers, an index strip, a selected row and a row swiped open, and
 * compares the result with a stored picture. Cities supplies fixed contents; the test scrolls the
 * table, plays a swipe into the window frame by frame, and lets picture() run the remaining
 * animation before drawing.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Label.h"
#include "platform/ui/PointerInput.h"
#include "tests/platform/ui/SnapshotSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class Cities : public TableViewDataSource, public TableViewDelegate {
public:
    long numberOfSectionsInTableView(TableView&) override { return 4; }
    long tableViewNumberOfRowsInSection(TableView&, long) override { return 5; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // A recycled cell still holds the texts of its former row, so both labels are written on
        // each call, whether the cell is new or reused. The row at section 1, row 2 reads "B 城市 3"
        // and "384 家".
        auto cell = table.dequeueReusableCell("city");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "city");
        }
        cell->textLabel().setText(std::string(1, static_cast<char>('A' + path.section)) + " 城市 " +
                                  std::to_string(path.row + 1));
        cell->detailTextLabel()->setText(std::to_string((path.row + 1) * 128) + " 家");
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long section) override {
        return std::string(1, static_cast<char>('A' + section));
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "B", "C", "D"}; }
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                       const IndexPath&) override {
        return "删除";
    }
};

class TableViewSnapshot : public test::ControlSnapshot {};

TEST_F(TableViewSnapshot, SectionsIndexSelectionAndAnOpenDeleteButton) {
    auto cities = std::make_shared<Cities>();
    auto table = std::make_shared<TableView>(window->bounds());
    table->setDataSource(cities);
    table->setDelegate(cities);
    table->setSectionIndexColor(Color{0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0});
    window->addSubview(table);
    // Selects without scrolling, so the offset set on the next line alone decides what is in view.
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    table->setContentOffset({0, 30});

    window->layoutIfNeeded();
    PointerInput finger(*window, env_.clock());
    // In the content the finger is at 22 + 132 + 20 = 174: below the 22-point header and three
    // rows, 20 points into row 3 of the first section. Subtracting the scroll offset of 30 gives
    // 144 in the window.
    finger.press({300, 22 + 44 * 3 + 20 - 30});
    // Eight steps of 20 points take the finger from x = 300 to 140 at constant height, so the
    // gesture is purely sideways. The clock moves one frame per step, which gives the recogniser a
    // real speed.
    for (int i = 1; i <= 8; ++i) {
        env_.runFor(1.0 / 60);
        finger.move({300 - i * 20.0, 22 + 44 * 3 + 20 - 30});
    }
    finger.release({140, 22 + 44 * 3 + 20 - 30});

    const ImagePtr image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "table-view")));
}

}  // namespace
}  // namespace kit
