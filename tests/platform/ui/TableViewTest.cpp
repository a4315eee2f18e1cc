/*
 * Checks the table view against a plain model of texts: which cells it makes and reuses, where
 * rows and headers stand, and how updates, selection, swipes and the section index behave. Source
 * is data source and delegate in one and records what it is told; the fixture's factory counts the
 * cells created. A test fills the source, calls show(), and then acts through the table or through
 * touches. Whenever rows are inserted or deleted the model has to change before the table is told,
 * because the table compares its own count with the source's.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewIndex.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kit {
namespace {

using Model = std::vector<std::vector<std::string>>;

// A table's data source and delegate over a model of texts, counting the cells it makes.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    long numberOfSectionsInTableView(TableView&) override { return static_cast<long>(model.size()); }
    // The section is not range-checked, so the table must ask about sections it was told exist.
    long tableViewNumberOfRowsInSection(TableView&, long section) override {
        return static_cast<long>(model[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // When no cell is free this form falls back to the factory registered for "row", so the
        // result is not tested for null. The text is written each time, since a reused cell
        // carries the old one.
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel().setText(model[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long section) override {
        // No value means that the section has no header, and its rows then start without the 22
        // points a header takes.
        return titles ? std::optional<std::string>("Section " + std::to_string(section)) : std::nullopt;
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return indexTitles; }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) override {
        const auto it = heights.find(path);
        // Rows without an entry return no value and keep the table's own height of 44.
        return it == heights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // Compares just the row number, so the same row is editable in each section. The default of -1
    // matches none.
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& path) override { return path.row == editableRow; }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, TableViewCellEditingStyle style,
                                                      const IndexPath& path) override {
        committed.push_back(path);
        // The text leaves the model before the table hears of the deletion; the other way round
        // the counts would disagree and the update would be refused.
        if (style == TableViewCellEditingStyle::Delete) {
            auto& rows = model[static_cast<std::size_t>(path.section)];
            rows.erase(rows.begin() + path.row);
            table.deleteRowsAtIndexPaths({path}, TableViewRowAnimation::Fade);
        }
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selections.push_back(path); }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& path) override { deselections.push_back(path); }
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                       const IndexPath&) override {
        return "删除";
    }

    Model model;
    bool titles = false;
    std::vector<std::string> indexTitles;
    std::map<IndexPath, double> heights;
    long editableRow = -1;
    std::vector<IndexPath> committed;
    std::vector<IndexPath> selections;
    std::vector<IndexPath> deselections;
};

// The result is a model of one section: rows("r", 3) gives {{"r0", "r1", "r2"}}. Tests that need
// several sections take element [0] of each call and put them side by side.
Model rows(const std::string& prefix, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(prefix + std::to_string(i));
    }
    return {texts};
}

class TableViewFixture : public test::ControlTest {
protected:
    // The table calls the factory when its pool has no free cell, so made counts cells created,
    // not cells shown.
    TableViewFixture() {
        table = std::make_shared<TableView>(window->bounds());
        table->registerCellFactory("row", [this](const std::string& id) {
            ++made;
            return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        });
        window->addSubview(table);
    }

    // The model is filled before the table gets its source, so the first question already finds
    // the rows. The layout at the end creates the visible cells; without it a test would have none
    // to look at.
    void show(Model model) {
        source->model = std::move(model);
        table->setDataSource(source);
        table->setDelegate(source);
        table->layoutIfNeeded();
    }

    // The texts of the visible rows, in order.
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (const auto& cell : table->visibleCells()) {
            texts.push_back(cell->textLabel().text());
        }
        return texts;
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    int made = 0;
};

TEST_F(TableViewFixture, ALongTableMakesCellsOnlyForTheRowsInViewAndReusesThem) {
    show(rows("row ", 10000));
    // Integer division gives 15 whole rows; the added one is the row that starts at 660 and is cut
    // off by the lower edge.
    const long visibleRows = 667 / 44 + 1;
    EXPECT_EQ(made, visibleRows);  // rows 0 to 15 reach into the 667 points
    // The offsets are a row boundary, a point inside a row, a place near the end and one near the
    // start. The third shows 439340 to 440007, 7 points past the content: it must be taken as
    // given, since holding it back to 439333 would make row 9984 the first.
    for (const double y : {44.0 * 100, 44.0 * 5000 + 13, 44.0 * 9985, 30.0}) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        const auto paths = table->indexPathsForVisibleRows();
        ASSERT_FALSE(paths.empty());
        // Truncation gives the row under the top edge: 220013 / 44 is 5000.3, so row 5000 is first
        // although 13 points of it are scrolled away.
        EXPECT_EQ(paths.front().row, static_cast<long>(y / 44));
        EXPECT_EQ(table->cellForRowAtIndexPath(paths.front())->textLabel().text(),
                  "row " + std::to_string(paths.front().row));
        EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath(paths.front())->frame().minY(), paths.front().row * 44.0);
    }
    // One extra cell is allowed because an offset more than 37 points into a row lets 17 rows
    // touch the window. Across jumps of thousands of rows the count must not grow beyond that.
    EXPECT_LE(made, visibleRows + 1);
    EXPECT_EQ(table->contentSize().height, 44.0 * 10000);
}

TEST_F(TableViewFixture, ZeroHeightRowsTakeNoRoomAndRowsAreFoundByPoint) {
    // Rows 1 and 2 take no height, so row 3 starts right below row 0 at 44 and ends at 144, where
    // row 4 begins.
    source->heights = {{{0, 1}, 0}, {{0, 2}, 0}, {{0, 3}, 100}};
    show(rows("r", 6));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 44, 375, 100}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 4}), (Rect{0, 144, 375, 44}));
    // Three rows start at y = 44, but a point below that line must find the one with height, not
    // the empty rows before it.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 50}), (IndexPath{0, 3}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 43.9}), (IndexPath{0, 0}));
    // Rows 0, 4 and 5 have the standard height and row 3 has 100: 132 + 100 = 232.
    EXPECT_EQ(table->contentSize().height, 44 * 3 + 100);
}

TEST_F(TableViewFixture, OutOfRangeQueriesGiveNothing) {
    show({{"a", "b"}, {"c"}});
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 0);  // one past the end: asked by update guards
    EXPECT_EQ(table->numberOfRowsInSection(-1), 0);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2}));
    EXPECT_TRUE(table->rectForRowAtIndexPath({1, 1}).isNull());
    EXPECT_TRUE(table->rectForRowAtIndexPath({-1, 0}).isNull());
    EXPECT_TRUE(table->rectForSection(5).isNull());
    EXPECT_FALSE(table->scrollToRowAtIndexPath({3, 0}, TableViewScrollPosition::Top, false));
    // The three rows end at 132, so this point lies in the empty space below them.
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 500}));
    // Selecting a row that does not exist is ignored and leaves the table without a selection.
    table->selectRowAtIndexPath(IndexPath{7, 7}, false, TableViewScrollPosition::None);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

// Batch updates: the texts shown afterwards, and which cells stayed (the same objects).
struct UpdateCase {
    const char* name;
    Model before;
    Model after;
    // Called between beginUpdates() and endUpdates(); it describes the step from before to after
    // and does not touch the model.
    std::function<void(TableView&)> update;
    std::vector<std::string> kept;  // texts whose cells must be the ones shown before
    // Sections (old, new) whose header view must be the one shown before; only those of
    // inserted and reloaded sections are made again.
    std::vector<std::pair<long, long>> keptHeaders;
};

class TableViewUpdates : public TableViewFixture, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(TableViewUpdates, LeaveTheRightRowsInTheRightPlacesWithTheirCells) {
    const UpdateCase& c = GetParam();
    source->titles = true;
    show(c.before);
    // Cells are remembered by their text, so the texts within a case must be distinct. The
    // pointers serve for comparing identity later and are not dereferenced.
    std::map<std::string, TableViewCell*> before;
    for (const auto& cell : table->visibleCells()) {
        before[cell->textLabel().text()] = cell.get();
    }
    std::map<long, View*> headersBefore;
    for (long s = 0; s < static_cast<long>(c.before.size()); ++s) {
        // The models are short enough for each section to be in view, so each has a header view to
        // remember.
        headersBefore[s] = table->headerViewForSection(s).get();
    }
    // The source switches to the final state in one go, while the update calls merely describe the
    // difference. endUpdates() compares the two and returns false if the counts do not match.
    source->model = c.after;
    table->beginUpdates();
    c.update(*table);
    EXPECT_TRUE(table->endUpdates());
    settle(1);  // the fades end and their cells go back to the pool

    std::vector<std::string> expected;
    for (const auto& section : c.after) {
        expected.insert(expected.end(), section.begin(), section.end());
    }
    EXPECT_EQ(shown(), expected);
    for (long s = 0; s < static_cast<long>(c.after.size()); ++s) {
        for (long r = 0; r < static_cast<long>(c.after[static_cast<std::size_t>(s)].size()); ++r) {
            const auto cell = table->cellForRowAtIndexPath({s, r});
            ASSERT_TRUE(cell);
            // The animations have ended, so each cell must stand exactly where the geometry puts
            // its row and be fully opaque, whether it stayed, moved or faded in.
            EXPECT_DOUBLE_EQ(cell->frame().minY(), table->rectForRowAtIndexPath({s, r}).minY());
            EXPECT_DOUBLE_EQ(cell->alpha(), 1);
        }
    }
    for (const std::string& text : c.kept) {
        bool found = false;
        for (const auto& cell : table->visibleCells()) {
            // Both the text and the object must match. A cell that was made again would show the
            // right text in a different object, and would fail here.
            found = found || (cell->textLabel().text() == text && cell.get() == before[text]);
        }
        EXPECT_TRUE(found) << text << " should keep its cell";
    }
    // The pair gives the section's index before and after: {1, 2} says that the header of old
    // section 1 must now be found, as the same view, at section 2.
    for (const auto& [old, now] : c.keptHeaders) {
        ASSERT_TRUE(headersBefore[old]);
        EXPECT_EQ(table->headerViewForSection(now).get(), headersBefore[old]) << "section " << old;
    }
    // Cells that left are out of the table (in the pool), not lingering on screen.
    std::size_t cellViews = 0;
    for (const auto& subview : table->subviews()) {
        cellViews += dynamic_cast<TableViewCell*>(subview.get()) ? 1 : 0;
    }
    EXPECT_EQ(cellViews, table->visibleCells().size());
}

// Deletes and reloads name rows by their old index, inserts by their new one. Deleting old rows 3
// and 1 of a b c d e leaves a c e, and the indexes may come unsorted. Inserting at new rows 0 and
// 2 of a b c gives x a y b c. The case name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableViewUpdates,
    ::testing::Values(
        UpdateCase{"DeleteTwoRows", {{"a", "b", "c", "d", "e"}}, {{"a", "c", "e"}},
                   [](TableView& t) { t.deleteRowsAtIndexPaths({{0, 3}, {0, 1}}, TableViewRowAnimation::Fade); },
                   {"a", "c", "e"},
                   {{0, 0}}},
        UpdateCase{"InsertAtNewIndexes", {{"a", "b", "c"}}, {{"x", "a", "y", "b", "c"}},
                   [](TableView& t) { t.insertRowsAtIndexPaths({{0, 0}, {0, 2}}, TableViewRowAnimation::Automatic); },
                   {"a", "b", "c"},
                   {{0, 0}}},
        UpdateCase{"ReloadGivesANewCell", {{"a", "b", "c"}}, {{"a", "B", "c"}},
                   [](TableView& t) { t.reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None); },
                   {"a", "c"},
                   {{0, 0}}},
        UpdateCase{"DeletesUseOldIndexesInsertsNewOnesInAnyOrder", {{"a", "b", "c", "d"}}, {{"b", "n", "C", "d"}},
                   [](TableView& t) {
                       // The insert is named first although it applies last. From a b c d, old row
                       // 0 goes and old row 2 is reloaded as C, leaving b C d; n then enters at
                       // new row 1, giving b n C d. Handling the calls one by one in this order
                       // would hit different rows.
                       t.insertRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
                       t.reloadRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::Fade);
                       t.deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
                   },
                   {"b", "d"},
                   {{0, 0}}},
        UpdateCase{"SectionsComeAndGo", {{"a", "b"}, {"c"}, {"d", "e"}}, {{"a", "b"}, {"x", "y"}, {"d", "e"}},
                   [](TableView& t) {
                       // The delete means old section 1 and the insert new section 1, so together
                       // they replace the middle section. The last section keeps its index, its
                       // cells and its header.
                       t.deleteSections({1}, TableViewRowAnimation::Fade);
                       t.insertSections({1}, TableViewRowAnimation::Fade);
                   },
                   {"a", "b", "d", "e"},
                   {{0, 0}, {2, 2}}},
        UpdateCase{"HeadersFollowTheirSections", {{"a"}, {"b"}}, {{"a"}, {"x"}, {"b"}},
                   [](TableView& t) { t.insertSections({1}, TableViewRowAnimation::Fade); },
                   {"a", "b"},
                   {{0, 0}, {1, 2}}},
        UpdateCase{"ReloadASection", {{"a"}, {"b", "c"}, {"d"}}, {{"a"}, {"B", "C", "D"}, {"d"}},
                   [](TableView& t) { t.reloadSections({1}, TableViewRowAnimation::Automatic); }, {"a", "d"},
                   {{0, 0}, {2, 2}}}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

TEST_F(TableViewFixture, AnUpdateThatDoesNotFitIsRefusedAndTheTableReloads) {
    std::vector<std::string> lines;
    // The sink writes into the local lines, so the previous one must be put back before this test
    // ends.
    const auto previous = Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    show({{"a", "b", "c"}});
    // Three rows have the indexes 0 to 2. The refused call leaves the table in use, and the next
    // update is judged on its own.
    EXPECT_FALSE(table->deleteRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::Fade));  // one past the end
    table->layoutIfNeeded();
    source->model = {{"a", "b"}};
    EXPECT_FALSE(table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade));  // 3 + 1 is not 2
    Log::setSink(previous);
    // Stops here if a line is missing, because the checks below index into the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("row 3 of section 0 cannot be deleted"), std::string::npos);
    EXPECT_NE(lines[1].find("section 0 has 2 rows after the update, 4 expected"), std::string::npos);
    // After the refusal the table reads the source afresh, so it shows the two rows of the model
    // rather than its old three.
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TableViewFixture, DeletedRowsFadeOutBeforeTheirCellsAreReused) {
    show({{"a", "b", "c"}});
    // A plain pointer, kept to recognise the same cell again after it has gone through the pool.
    TableViewCell* const b = table->cellForRowAtIndexPath({0, 1}).get();
    source->model = {{"a", "c"}};
    ASSERT_TRUE(table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade));
    EXPECT_EQ(b->superview().get(), table.get());  // still fading
    // This form makes no new cell: with the pool empty it returns null. So the fading cell is not
    // yet available for reuse, which would show another row's text during the fade.
    EXPECT_FALSE(table->dequeueReusableCell("row"));
    settle(1);
    EXPECT_FALSE(b->superview());
    EXPECT_EQ(table->dequeueReusableCell("row").get(), b);
}

TEST_F(TableViewFixture, ATapSelectsTheRowAndTellsTheDelegateCodeDoesNot) {
    show(rows("r", 30));
    // y = 98 lies in row 2, which covers 88 to 132; the second tap at 230 lies in row 5, from 220
    // to 264.
    tap({100, 44 * 2 + 10});
    EXPECT_EQ(source->selections, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    tap({100, 44 * 5 + 10});
    // One row is selected at a time: choosing another first takes the selection from the old row,
    // and the delegate hears of both.
    EXPECT_EQ(source->deselections, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    // Row 20 starts at 880, below the window, so there is no cell to mark yet. The selection
    // belongs to the index path and is applied when a cell for it comes into view.
    table->selectRowAtIndexPath(IndexPath{0, 20}, false, TableViewScrollPosition::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 20}));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);  // no scroll
    EXPECT_EQ(source->selections.size(), 2u);
    table->setContentOffset({0, 500});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 20})->isSelected());  // a reused cell shows it too
    // Reloading forgets the selection, since an old index path may mean a different row in new
    // data.
    table->reloadData();
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewFixture, ADragDoesNotSelectAndATapOnMovingRowsOnlyStopsThem) {
    show(rows("r", 300));
    drag({100, 500}, {100, 200});
    // A short wait leaves the rows still coasting after the drag, so the tap catches them and is
    // used up by stopping the motion.
    env_.runFor(0.1);
    tap({100, 300});
    EXPECT_TRUE(source->selections.empty());
}

TEST_F(TableViewFixture, SwipingAnEditableRowOffersDeleteWhichCommitsThroughTheDataSource) {
    source->editableRow = 1;
    show({{"a", "b", "c"}});
    // Row 1 covers 44 to 88. The finger travels 150 points to the left and 2 down, so the movement
    // reads as a swipe on the row and not as scrolling.
    drag({300, 44 + 20}, {150, 44 + 22}, 8);
    settle(1);
    EXPECT_TRUE(table->isEditing());
    EXPECT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 1}));
    const auto cell = table->cellForRowAtIndexPath({0, 1});
    Button* const button = cell->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
    // A null target converts to window coordinates, the ones tap() works in.
    const Rect onScreen = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_NEAR(onScreen.maxX(), 375, 0.5);
    tap(onScreen.center());
    // The tap on the button reaches the data source, which removes the text from its model and
    // then the row from the table. The table does not delete the row by itself.
    EXPECT_EQ(source->committed, (std::vector<IndexPath>{{0, 1}}));
    settle(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(table->isEditing());
}

TEST_F(TableViewFixture, RowsThatMayNotBeEditedScrollOrNothingAndSetEditingClosesTheOpenOne) {
    source->editableRow = 1;
    show({{"a", "b", "c"}});
    drag({300, 20}, {150, 22}, 8);  // row 0 may not be edited
    settle(1);
    EXPECT_FALSE(table->isEditing());
    // The same movement as above, now on the row that may be edited, so the difference comes from
    // the data source's answer alone.
    drag({300, 44 + 20}, {150, 44 + 22}, 8);
    settle(1);
    ASSERT_TRUE(table->isEditing());
    table->setEditing(false, true);
    settle(1);
    EXPECT_FALSE(table->indexPathForSwipedRow());
    // The contents are back at the left edge after closing, and closing by code must not commit
    // the deletion.
    EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath({0, 1})->contentView().frame().minX(), 0);
    EXPECT_TRUE(source->committed.empty());
}

TEST_F(TableViewFixture, PlainHeadersStayPinnedWhileTheirRowsPassUnder) {
    source->titles = true;
    show({rows("a", 20)[0], rows("b", 20)[0]});
    // The first section has a 22-point header and 20 rows of 44, so the second header starts at 22
    // + 880 = 902.
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 22 + 20 * 44, 375, 22}));
    table->setContentOffset({0, 300});
    table->layoutIfNeeded();
    // The header belongs at 0 but is held at the top edge of the visible part, which now starts at
    // 300.
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().minY(), 300);
    // At an offset of 892 the second header is 10 points below the top edge. The first needs 22,
    // so it is pushed up to 880 and ends exactly where the second begins, at 902.
    table->setContentOffset({0, 22 + 20 * 44 - 10});
    table->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().maxY(), 22 + 20 * 44);  // pushed up by the next
    EXPECT_DOUBLE_EQ(table->headerViewForSection(1)->frame().minY(), 22 + 20 * 44);
}

TEST_F(TableViewFixture, TheSectionIndexJumpsToTheSectionOfTheTouchedTitle) {
    source->titles = true;
    source->indexTitles = {"A", "B", "C"};
    show({rows("a", 20)[0], rows("b", 20)[0], rows("c", 20)[0]});
    table->setSectionIndexColor(Color::red());
    table->layoutIfNeeded();
    // The three titles sit in the middle of the strip at the right edge, 14 points each.
    tap({370, 333.5 + 14});
    // The titles cover 42 points around the middle at 333.5, so C goes from 340.5 to 354.5 and the
    // touch at 347.5 is in its centre. Each section is 902 high, so the third starts at 1804,
    // which the content is long enough to scroll to.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForSection(2).minY());
    // The index strip takes the touch for itself; the row beneath it must not be selected.
    EXPECT_TRUE(source->selections.empty());
    const auto cell = table->visibleCells().front();
    EXPECT_DOUBLE_EQ(cell->contentView().frame().size.width, 375 - 16);  // room for the index
}

TEST_F(TableViewFixture, TheSectionIndexIsAsWideAsItsWidestTitle) {
    const struct {
        const char* name;
        std::vector<std::string> titles;
    } cases[] = {
        {"single letters keep the narrow strip", {"A", "B", "C"}},
        {"a two-character title widens it", {"热门", "A", "B"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        source->titles = true;
        source->indexTitles = entry.titles;
        show({rows("a", 20)[0], rows("b", 20)[0], rows("c", 20)[0]});
        // The same source object serves both passes, so the table is told explicitly to ask again
        // for the index titles.
        table->reloadData();
        table->layoutIfNeeded();
        std::shared_ptr<TableViewIndex> index;
        // The table has no accessor used here for the strip, so it is found among the subviews by
        // its type.
        for (const auto& child : table->subviews()) {
            if (auto found = std::dynamic_pointer_cast<TableViewIndex>(child)) index = found;
        }
        ASSERT_TRUE(index);
        const Rect strip = index->frame();
        double widest = 0;
        for (const std::string& title : entry.titles) {
            // Measured with the font the strip itself uses; with another the widths would not be
            // comparable.
            widest = std::max(widest, TextMeasurer::lineSize(title, TableViewIndex::titleFont()).width);
        }
        // Each title is drawn whole inside the strip, which stands at the right edge and no wider
        // than it needs.
        EXPECT_GE(strip.width(), widest);
        // The widest title is rounded up before the padding is added on both sides, so a width of
        // 28.3 counts as 29 and its last fraction is not cut off. The minimum applies when that
        // sum is smaller.
        EXPECT_EQ(strip.width(), std::max(TableViewIndex::kMinimumWidth,
                                          std::ceil(widest) + 2 * TableViewIndex::kTitlePadding));
        EXPECT_DOUBLE_EQ(strip.maxX(), table->bounds().maxX());
        const auto cell = table->visibleCells().front();
        EXPECT_DOUBLE_EQ(cell->contentView().frame().size.width, 375 - strip.width());  // room for the index
    }
}

}  // namespace
}  // namespace kit
