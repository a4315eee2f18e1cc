/*
 * Drives the table update helpers and the screen transition helpers against live platform objects.
 * For tables, a test edits the source's model, calls a helper, then reads the row counts back from
 * the table and the written lines from a log sink. The table keeps its old counts until an update
 * reaches it, so the model has to change before the call. For screens, a test calls a helper on a
 * screen inside or outside a navigation controller, lets the transition run out, and then inspects
 * the stack, the presented screen or the parent and child links.
 */
#include "foundation/ui/UITableView+ZVAddition.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::IndexPath;
using ZVAddition::RowAnimation;

// Rows per section, changed by the test before each update as a screen changes its model.
class RowsSource : public kit::TableViewDataSource {
public:
    // One entry per section, holding its row count. Erasing an entry therefore removes a whole
    // section: {2, 3, 1} turned into {2, 1} has one section fewer.
    std::vector<long> rows;
    // Grows with each cell the table asks for, which makes a reload visible even where the counts
    // alone would not show it.
    int cellsMade = 0;

    long numberOfSectionsInTableView(kit::TableView&) override { return static_cast<long>(rows.size()); }
    long tableViewNumberOfRowsInSection(kit::TableView&, long section) override {
        return rows[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView&, const IndexPath&) override {
        ++cellsMade;
        return std::make_shared<kit::TableViewCell>();
    }
};

// The table learns {3, 2, 1} and is laid out before the sink is installed, so lines written during
// that setup do not end up in `lines`.
class GuardedTableUpdates : public zova::test::RuntimeTest {
protected:
    GuardedTableUpdates() {
        source->rows = {3, 2, 1};
        table->setDataSource(source);
        table->layoutIfNeeded();
        kit::Log::setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The sink captures `this`, so it must be taken down before the fixture's members die; a later
    // log line would otherwise write into a destroyed vector.
    ~GuardedTableUpdates() override { kit::Log::setSink(nullptr); }

    // Asks the table and not the source, so the result shows what the table has taken in rather
    // than what the model now says.
    std::vector<long> counts() {
        std::vector<long> result;
        for (long s = 0; s < table->numberOfSections(); ++s) result.push_back(table->numberOfRowsInSection(s));
        return result;
    }

    std::shared_ptr<RowsSource> source = std::make_shared<RowsSource>();
    std::shared_ptr<kit::TableView> table = std::make_shared<kit::TableView>(kit::Rect{0, 0, 375, 600});
    std::vector<std::string> lines;
};

// The model stays as it was, so a refused call must leave the table at {3, 2, 1}. That also lets
// all cases share one table in any order.
TEST_F(GuardedTableUpdates, OutOfRangeIndexesOnlyWriteTheirLine) {
    struct Case {
        const char* name;
        std::function<void(kit::TableView&)> call;
        // The exact lines in the order written; an empty list means the call must stay silent.
        std::vector<std::string> expected;
    };
    // Section 0 has 3 rows, so row 3 is the first one refused for a reload. Row deletes write the
    // table's numbers first and the refusal second, hence two lines. A row insert may name the row
    // count itself as its place, so in section 2, with one row, the first refused row is 2. A
    // section insert is already refused at the section count, 3.
    const Case cases[] = {
        {"reload row past the end", [](auto& t) { ZVAddition::zv_reloadSingleRowAtIndexPath(t, IndexPath(0, 3)); },
         {"刷新row: 3 已经越界, 总行数: 3 所在section: 0"}},
        {"reload row in a missing section",
         [](auto& t) { ZVAddition::zv_reloadSingleRowAtIndexPath(t, IndexPath(3, 0)); },
         {"刷新section: 3 已经越界, 总组数: 3"}},
        {"delete row past the end", [](auto& t) { ZVAddition::zv_deleteSingleRowAtIndexPath(t, IndexPath(1, 2)); },
         {"sectionNumber 3  section1 rowNumber2", "删除row: 2 已经越界, 总行数: 2 所在section: 1"}},
        {"delete negative row", [](auto& t) { ZVAddition::zv_deleteSingleRowAtIndexPath(t, IndexPath(0, -1)); },
         {"sectionNumber 3  section0 rowNumber3", "删除row: -1 已经越界, 总行数: 3 所在section: 0"}},
        {"delete row of a missing section",
         [](auto& t) { ZVAddition::zv_deleteSingleRowAtIndexPath(t, IndexPath(-1, 0)); },
         {"sectionNumber 3  section-1 rowNumber0", "删除section: -1 已经越界, 总组数: 3"}},
        {"reload section -1", [](auto& t) { ZVAddition::zv_reloadSingleSection(t, -1); },
         {"刷新section: -1 已经越界, 总组数: 3"}},
        {"reload section count", [](auto& t) { ZVAddition::zv_reloadSingleSection(t, 3); },
         {"刷新section: 3 已经越界, 总组数: 3"}},
        {"delete section uses the reload text", [](auto& t) { ZVAddition::zv_deleteSingleSection(t, 5); },
         {"刷新section: 5 已经越界, 总组数: 3"}},
        {"insert row in a missing section",
         [](auto& t) { ZVAddition::zv_insertSingleRowAtIndexPath(t, IndexPath(3, 0)); }, {"section 越界 : 3"}},
        {"insert row beyond the end", [](auto& t) { ZVAddition::zv_insertSingleRowAtIndexPath(t, IndexPath(2, 2)); },
         {"row 越界 : 2"}},
        {"insert negative row", [](auto& t) { ZVAddition::zv_insertSingleRowAtIndexPath(t, IndexPath(2, -1)); },
         {"row 越界 : -1"}},
        {"insert section count", [](auto& t) { ZVAddition::zv_insertSingleSection(t, 3); }, {" section 越界 : 3"}},
        {"absent index path", [](auto& t) { ZVAddition::zv_deleteSingleRowAtIndexPath(t, std::nullopt); }, {}},
    };
    for (const Case& c : cases) {
        // The sink only appends, so lines of the previous case would otherwise count against this
        // one.
        lines.clear();
        c.call(*table);
        EXPECT_EQ(lines, c.expected) << c.name;
        EXPECT_EQ(counts(), (std::vector<long>{3, 2, 1})) << c.name;
    }
}

// Each step first gives the source the counts that should hold after the update, then calls the
// helper. The steps build on each other, so their order matters.
TEST_F(GuardedTableUpdates, InRangeUpdatesReachTheTable) {
    source->rows = {2, 2, 1};
    // The source already says 2 rows here, yet row 2 is accepted, because the index is checked
    // against the 3 rows the table still knows. The line expected below reports that old number.
    ZVAddition::zv_deleteSingleRowAtIndexPath(*table, IndexPath(0, 2));  // the last row of the section
    EXPECT_EQ(counts(), (std::vector<long>{2, 2, 1}));
    EXPECT_EQ(lines, (std::vector<std::string>{"sectionNumber 3  section0 rowNumber3"}));

    // Section 1 grows from 2 to 3 rows, and the new row's index equals the old count.
    source->rows = {2, 3, 1};
    ZVAddition::zv_insertSingleRowAtIndexPath(*table, IndexPath(1, 2));  // a new last row
    EXPECT_EQ(counts(), (std::vector<long>{2, 3, 1}));

    // With entry 1 gone, the former section 2 moves up to index 1 and keeps its single row.
    source->rows = {2, 1};
    ZVAddition::zv_deleteSections(*table, {1});
    EXPECT_EQ(counts(), (std::vector<long>{2, 1}));

    // A section reload may change the row count: section 0 goes from 2 to 4. One bad index in the
    // set does not stop the valid one.
    source->rows = {4, 1};
    const int before = source->cellsMade;
    ZVAddition::zv_reloadSections(*table, {0, 7});  // 7 writes its line and is skipped
    EXPECT_EQ(counts(), (std::vector<long>{4, 1}));
    EXPECT_EQ(lines.back(), "刷新section: 7 已经越界, 总组数: 2");
    // Cells may be requested as late as the layout pass, so the comparison waits for it.
    table->layoutIfNeeded();
    EXPECT_GT(source->cellsMade, before);
}

// --- screen transitions ---

class ScreenTransitions : public kit::test::ScreenTest {
protected:
    ScreenTransitions() {
        app.setRootViewController(navigation);
        settle();
    }
    // Transitions finish only as the environment runs, so the stack and the presented screen are
    // read after this.
    void settle() { env_.runFor(1); }

    // Must stay declared before `navigation`, whose initialiser takes it as the bottom screen.
    std::shared_ptr<kit::test::RecordingScreen> root = screen("Root");
    std::shared_ptr<kit::NavigationController> navigation = std::make_shared<kit::NavigationController>(root);
};

TEST_F(ScreenTransitions, PushHidesTheBottomBarAndSkipsTheTopScreen) {
    auto detail = screen("Detail");
    ZVAddition::pushVc(*root, detail);
    settle();
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());

    // Cleared by hand so that the next push has something to set again; the stack must still hold
    // just the root and this screen.
    detail->setHidesBottomBarWhenPushed(false);
    ZVAddition::pushVc(*detail, detail);  // already on top: only the setting changes
    settle();
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // A null target is ignored, which the unchanged stack size at the end confirms.
    ZVAddition::pushVc(*root, nullptr);
    auto loose = screen("Loose");
    auto other = screen("Other");
    // Without a navigation controller the helper leaves even the target's bottom bar setting
    // alone.
    ZVAddition::pushVc(*loose, other);  // no navigation controller
    EXPECT_FALSE(other->hidesBottomBarWhenPushed());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(ScreenTransitions, PopsWorkOnlyInsideANavigationController) {
    auto second = screen("Second");
    auto third = screen("Third");
    ZVAddition::pushVc(*root, second);
    settle();
    ZVAddition::pushVc(*second, third);
    settle();
    // A null target pops nothing, so the root and both pushed screens remain.
    ZVAddition::popToVc(*third, nullptr);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    ZVAddition::popToVc(*third, second);
    settle();
    EXPECT_EQ(navigation->topViewController(), second);
    ZVAddition::pop(*second);
    settle();
    EXPECT_EQ(navigation->topViewController(), root);

    // A screen outside the stack must not disturb the navigation controller that is on show.
    auto loose = screen("Loose");
    ZVAddition::pop(*loose);
    ZVAddition::popToRootVc(*loose);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ScreenTransitions, PresentAndDismiss) {
    auto modal = screen("Modal");
    ZVAddition::presentVc(*navigation, nullptr);
    EXPECT_FALSE(navigation->presentedViewController());
    // The first argument is the screen to show and the second the one presenting it. The cast
    // below succeeds only if the screen was wrapped in a navigation controller of its own.
    ZVAddition::presentedByVcWithNavigation(modal, navigation);
    settle();
    auto presented = std::dynamic_pointer_cast<kit::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->topViewController(), modal);
    bool done = false;
    // The completion writes to a local by reference, so it has to run before the test returns; the
    // settle that follows sees to that.
    ZVAddition::dismissWithCompletion(*presented, [&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(ScreenTransitions, ChildScreensFillTheParentAndLeaveWithTheirView) {
    auto child = screen("Child");
    // Drains earlier events, so `heard` covers only the adding of the child.
    take();
    ZVAddition::addChildVc(*root, child);
    EXPECT_EQ(child->parentViewController(), root);
    EXPECT_EQ(child->view()->superview(), root->view());
    EXPECT_EQ(child->view()->frame(), root->view()->bounds());
    const auto heard = take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Child.willMove(Root)"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Child.didMove(Root)"), 0);

    // Only the child is passed; its parent and superview links are both undone from there.
    ZVAddition::removeChildVc(child);
    EXPECT_FALSE(child->parentViewController());
    EXPECT_FALSE(child->view()->superview());
    ZVAddition::addChildVc(*root, nullptr);
    ZVAddition::removeChildVc(nullptr);
}

}  // namespace
