/*
 * Checks how a grid of button cells is built from a data source: positions, colours, text insets,
 * footer, taps and rebuilding. A test fills the shared text source first, then adds a grid to a
 * host view that stands in no window, and reads the cells straight away with no layout call or
 * clock step between. The hex colour parser is tested without the fixture. The last test fills the
 * grid through a quick builder instead of the text source.
 */
#include "services/KWFormView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/KWFormViewQuickBuilder.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid source of plain rows of texts; every other answer stays the grid's default unless set.
class TextGridSource : public KWFormViewDataSource, public KWFormViewDelegate {
public:
    // Indexed by row first and then by column, whereas the pairs in the two lists of taps below
    // are (column, row).
    std::vector<std::vector<std::string>> rows;
    std::vector<double> widths;
    std::vector<std::pair<long, long>> tappable;  // (column, row)
    std::shared_ptr<kit::View> footer;
    std::vector<std::pair<long, long>> taps;

    long numberOfRowsInFormView(KWFormView&) override { return static_cast<long>(rows.size()); }
    long numberofColumnsInFormView(KWFormView&) override { return static_cast<long>(widths.size()); }
    // The checked at() throws on an index outside the list, so a grid that asks beyond the counts
    // it was given fails the test instead of reading stray memory.
    double formViewWidthForColumn(KWFormView&, long column) override { return widths.at(column); }
    std::string formViewTextForColumnInRow(KWFormView&, long column, long row) override {
        // The call passes the column before the row and the storage is the other way round: column
        // 2 of row 3 is rows[3][2].
        return rows.at(row).at(column);
    }
    bool formViewAddActionForColumnInRow(KWFormView&, long column, long row) override {
        // Both parts of the pair must match: with {2, 3} in the list, column 3 of row 2 still gets
        // no action.
        return std::find(tappable.begin(), tappable.end(), std::make_pair(column, row)) != tappable.end();
    }
    std::shared_ptr<kit::View> formViewViewForFooter(KWFormView&) override { return footer; }
    void formViewDidSelectColumnInRow(KWFormView&, long column, long row) override { taps.emplace_back(column, row); }
};

class KWFormViewTest : public zova::test::RuntimeTest {
protected:
    // Source and delegate are set before the grid gets its superview, because the tests expect the
    // cells to exist as soon as it is added. The frame starts with no size, so a size seen later
    // was worked out by the grid.
    std::shared_ptr<KWFormView> place() {
        auto grid = std::make_shared<KWFormView>(kit::Rect{5, 7, 0, 0});
        grid->setDataSource(source_);
        grid->setDelegate(source_);
        host_->addSubview(grid);
        return grid;
    }

    std::shared_ptr<TextGridSource> source_ = std::make_shared<TextGridSource>();
    std::shared_ptr<kit::View> host_ = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
};

// Four rows of three columns make 12 cells. The grid becomes 30 + 50 + 70 = 150 wide and 4 * 20 =
// 80 high, and keeps the origin it was created with.
TEST_F(KWFormViewTest, CellsAreLaidOutRowByRowWithTagsAndTheGridTakesTheirSize) {
    source_->rows = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}};
    source_->widths = {30, 50, 70};
    const auto grid = place();

    EXPECT_EQ(grid->frame(), (kit::Rect{5, 7, 150, 80}));
    EXPECT_EQ(grid->subviews().size(), 12u);
    kit::Button* cell = grid->itemAtColumn(2, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), 10302);
    // Column 2 starts after the first two widths, at 30 + 50 = 80, and row 3 after three rows of
    // 20, at 60.
    EXPECT_EQ(cell->frame(), (kit::Rect{80, 60, 70, 20}));
    EXPECT_EQ(cell->titleForState(kit::ControlState::Normal), "l");
    EXPECT_EQ(grid->itemAtColumn(1, 0)->frame(), (kit::Rect{30, 0, 50, 20}));
    EXPECT_EQ(grid->layer().borderWidth(), 1);
    EXPECT_EQ(grid->layer().borderColor(), kit::Color::withWhite(0.9));
}

// The background goes by row alone and the text colour by tappability alone. Rows 0 and 2
// therefore hold one cell of either kind on the same background, which would show a mix-up of the
// two rules.
TEST_F(KWFormViewTest, DefaultColoursGoByRowAndByTappability) {
    source_->rows = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    source_->widths = {40, 40};
    source_->tappable = {{1, 0}, {0, 2}};
    const auto grid = place();

    const kit::Color tappableText = ZV::colorWithHexString("3e98b5");
    const kit::Color plainText{75 / 255.0, 55 / 255.0, 39 / 255.0, 1};
    const struct {
        long column, row;
        const char* background;
        bool tappable;
    } cases[] = {
        {0, 0, "dce6f3", false}, {1, 0, "dce6f3", true}, {0, 1, "f7fbff", false},
        {1, 1, "f7fbff", false}, {0, 2, "f0f7fe", true}, {1, 2, "f0f7fe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        kit::Button* cell = grid->itemAtColumn(c.column, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->titleColorForState(kit::ControlState::Normal), c.tappable ? tappableText : plainText);
        EXPECT_EQ(cell->isUserInteractionEnabled(), c.tappable);
        // The background is an image, so one pixel inside it is compared. The tolerance of 1/255
        // is one step of an 8-bit channel and allows for rounding when the colour was drawn.
        const auto image = cell->backgroundImageForState(kit::ControlState::Normal);
        ASSERT_TRUE(image);
        const kit::Color pixel = image->pixel(1, 1);
        const kit::Color expected = ZV::colorWithHexString(c.background);
        EXPECT_NEAR(pixel.r, expected.r, 1.0 / 255);
        EXPECT_NEAR(pixel.g, expected.g, 1.0 / 255);
        EXPECT_NEAR(pixel.b, expected.b, 1.0 / 255);
    }
}

TEST_F(KWFormViewTest, ATapOnATappableCellReportsItsColumnAndRow) {
    source_->rows = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}};
    source_->widths = {30, 30, 30};
    source_->tappable = {{2, 3}};
    const auto grid = place();

    grid->itemAtColumn(2, 3)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // The event is sent to the button itself, not through a pointer tap, so this shows that a cell
    // outside the tappable list reports nothing even when the event reaches it.
    grid->itemAtColumn(0, 0)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(source_->taps, (std::vector<std::pair<long, long>>{{2, 3}}));
}

// With columns but no rows the width is 0, not 30 + 30. A footer then takes the grid's width, so
// its 10 becomes 0, while its height of 12 is kept and becomes the height of the grid.
TEST_F(KWFormViewTest, AnEmptyGridHasNoSizeAndAColourlessBorderAndAFooterStillFits) {
    source_->widths = {30, 30};
    const auto empty = place();
    EXPECT_TRUE(empty->subviews().empty());
    EXPECT_EQ(empty->frame().size, (kit::Size{0, 0}));
    EXPECT_EQ(empty->layer().borderColor(), kit::Color::clear());

    source_->footer = std::make_shared<kit::View>(kit::Rect{0, 0, 10, 12});
    const auto withFooter = place();
    EXPECT_EQ(withFooter->frame().size, (kit::Size{0, 12}));
    EXPECT_EQ(source_->footer->frame(), (kit::Rect{0, 0, 0, 12}));
}

TEST_F(KWFormViewTest, PlacingTheGridAgainRebuildsItsCellsInsteadOfStackingThem) {
    source_->rows = {{"a"}};
    source_->widths = {30};
    const auto grid = place();
    grid->removeFromSuperview();
    host_->addSubview(grid);
    // Cells left over from the first placement would make this 2.
    EXPECT_EQ(grid->subviews().size(), 1u);
}

TEST_F(KWFormViewTest, ModesPlaceTheTextAtTheMarginFromTheirEdge) {
    source_->rows = {{"价格"}};
    source_->widths = {100};
    const double textWidth = kit::TextMeasurer::boundingSize("价格", kit::Font::systemFont(12), {0, 0}).width;

    auto left = std::make_shared<KWFormView>();
    left->setDataSource(source_);
    left->setMode(KWFormView::kModeLeft, 10);
    host_->addSubview(left);
    // The margin of 10 goes to the chosen edge and the rest of the column to the other: a text 24
    // wide in a column of 100 leaves 100 - 10 - 24 = 66. The right mode below is the mirror image.
    EXPECT_EQ(left->itemAtColumn(0, 0)->titleEdgeInsets(), (kit::EdgeInsets{0, 10, 0, 90 - textWidth}));

    auto right = std::make_shared<KWFormView>();
    right->setDataSource(source_);
    right->setMode(KWFormView::kModeRight, 10);
    host_->addSubview(right);
    EXPECT_EQ(right->itemAtColumn(0, 0)->titleEdgeInsets(), (kit::EdgeInsets{0, 90 - textWidth, 0, 10}));

    auto centred = std::make_shared<KWFormView>();
    centred->setDataSource(source_);
    // With mode 3 the same margin of 10 adds nothing at the sides; the expected insets are 5 at
    // the top and zero elsewhere.
    centred->setMode(3, 10);
    host_->addSubview(centred);
    EXPECT_EQ(centred->itemAtColumn(0, 0)->titleEdgeInsets(), (kit::EdgeInsets{5, 0, 0, 0}));
}

TEST(KWFormViewHexTest, ParserTakesSixHexDigitsAfterBlanksAndPrefixesOnly) {
    const kit::Color expected = ZV::colorWithHexString("AABBCC");
    // The reference colour is checked by its channels first, 170/255 for AA and 204/255 for CC,
    // since the loops below compare the grid's own parser against it.
    EXPECT_NEAR(expected.r, 0xAA / 255.0, 1e-6);
    EXPECT_NEAR(expected.b, 0xCC / 255.0, 1e-6);
    for (const char* text : {" #AABBCC \n", "0XAABBCC", "aabbcc", "0x#aabbcc"}) {
        EXPECT_EQ(KWFormView::colorWithHexString(text), expected) << text;
    }
    // A wrong length is refused whole: three digits are not doubled and eight are not cut to six.
    // The result is the clear colour, not an exception.
    for (const char* text : {"#ABC", "ABCDE", "", "GGHHII", "#AABBCCDD"}) {
        EXPECT_EQ(KWFormView::colorWithHexString(text), kit::Color::clear()) << text;
    }
}

// A grid filled from plain rows: texts, widths, the start point, row colours (rows before a coloured
// one keep the defaults), actions by name; the grid keeps its builder, not the other way round.
TEST_F(KWFormViewTest, AQuickBuilderFillsItsGridFromRowsAndLivesAsLongAsTheGrid) {
    // The weak pointers watch both objects without keeping them alive. The tap list is declared
    // outside the inner block because the action holds it by reference and runs after that block
    // has ended.
    std::weak_ptr<KWFormViewQuickBuilder> weakBuilder;
    std::weak_ptr<KWFormView> weakGrid;
    std::vector<std::string> tapped;
    {
        auto builder = KWFormViewQuickBuilder::make();
        weakBuilder = builder;
        const auto grid = builder->startCreatWithWidths({60, 90}, {10, 20});
        weakGrid = grid;
        EXPECT_EQ(grid->builder(), builder);
        builder->addRecord({"产品", "价格"});
        // Actions are listed by column, and the name is looked up in the map handed over further
        // down.
        builder->addRecord({"置顶", "30元/天"}, {KWFormViewQuickBuilder::kNoAction, "buy"});
        builder->addRecord({"精选", "20元/天"});
        builder->setTextColorBackgroundColorForRow(kit::Color::red(), kit::Color::black(), 2);
        builder->setActionTarget({{"buy", [&](kit::Button& cell) {
                                       tapped.push_back(cell.titleForState(kit::ControlState::Normal).value_or(""));
                                   }}});
        host_->addSubview(grid);
    }
    // The strong references of the inner block are gone by now, so the grid is alive through its
    // superview and the builder through the grid.
    const auto grid = weakGrid.lock();
    ASSERT_TRUE(grid);
    EXPECT_FALSE(weakBuilder.expired()) << "the grid keeps its builder";
    EXPECT_EQ(grid->frame(), (kit::Rect{10, 20, 150, 60}));
    EXPECT_EQ(grid->itemAtColumn(1, 1)->titleForState(kit::ControlState::Normal), "30元/天");
    EXPECT_EQ(weakBuilder.lock()->valueAtcolumnInRow(0, 2), "精选");
    // Outside the records the answer is an empty string, not an exception.
    EXPECT_EQ(weakBuilder.lock()->valueAtcolumnInRow(5, 5), "");

    // Row 2 has its own colours; rows 0 and 1 keep the grid's.
    EXPECT_EQ(grid->itemAtColumn(0, 2)->titleColorForState(kit::ControlState::Normal), kit::Color::red());
    EXPECT_EQ(grid->itemAtColumn(0, 1)->titleColorForState(kit::ControlState::Normal),
              (kit::Color{75 / 255.0, 55 / 255.0, 39 / 255.0, 1}));
    EXPECT_EQ(grid->itemAtColumn(1, 1)->titleColorForState(kit::ControlState::Normal), ZV::colorWithHexString("3e98b5"));

    // Only the cell with an action takes taps, and it calls that action with itself.
    EXPECT_FALSE(grid->itemAtColumn(0, 1)->isUserInteractionEnabled());
    grid->itemAtColumn(1, 1)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(tapped, std::vector<std::string>{"30元/天"});

    grid->removeFromSuperview();
}

}  // namespace
