/*
 * Tests the price table: row geometry and tints, the positions of the dashed lines, the rebuild on
 * new data and the text shown for odd values. Rows go in as a JSON array through setPriceDatas(),
 * which builds a header and a body holding a grid of three cells per row. The tests then read the
 * cells back by column and row. Expected sizes scale with the screen, so the fractions matter
 * rather than the points.
 */
#include "services/ZVPriceFormView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "services/KWFormView.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::Json;

// Row 0 holds "产品0", "¥980" and "80", all longer than one character, so none of them turns into a
// slash. A count of 0 gives an empty array, not null.
Json priceRows(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"desc", "产品" + std::to_string(i)}, {"priceDesc", "¥98" + std::to_string(i)}, {"pvDesc", "80"}});
    }
    return rows;
}

class ZVPriceFormViewTest : public zova::test::RuntimeTest {
protected:
    std::shared_ptr<ZVPriceFormView> form_ = ZVPriceFormView::create();
    const double sw_ = kit::Screen::mainScreen().bounds().size.width;
    const double sh_ = kit::Screen::mainScreen().bounds().size.height;
};

// Rows 0, 2 and 4 are short and tinted, rows 1 and 3 tall and clear. On a screen 667 points high
// that is 38 and 58 points, so the rows start at 0, 38, 96, 134 and 192 and the body is 230 high.
// The header takes 42 points and the body starts at 47.
TEST_F(ZVPriceFormViewTest, FiveRowsAlternateHeightsAndTintsUnderTheHeader) {
    form_->setFrame({15, 66, 343, 500});
    form_->setPriceDatas(priceRows(5));
    const double shortRow = 38.0 / 667 * sh_;
    const double tallRow = 2.0 / 23 * sh_;

    ASSERT_TRUE(form_->formHeader());
    EXPECT_DOUBLE_EQ(form_->formHeader()->frame().size.height, shortRow + 4.0 / 667 * sh_);
    ASSERT_TRUE(form_->formBody());
    EXPECT_DOUBLE_EQ(form_->formBody()->frame().origin.y, form_->formHeader()->frame().size.height + 5.0 / 667 * sh_);
    EXPECT_DOUBLE_EQ(form_->formBody()->frame().size.height, 2 * (tallRow + shortRow) + shortRow);
    const auto& grid = *form_->formView();
    EXPECT_DOUBLE_EQ(grid.frame().size.height, 2 * (tallRow + shortRow) + shortRow);

    const kit::Color tint = ZV::colorWithHexString("#E5F2FF", 0.7);
    double y = 0;
    for (long row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        for (long column = 0; column < 3; ++column) {
            kit::Button* cell = const_cast<KWFormView&>(grid).itemAtColumn(column, row);
            ASSERT_NE(cell, nullptr);
            // The tag encodes the cell's place: row 3, column 2 has 10302.
            EXPECT_EQ(cell->tag(), 10000 + 100 * row + column);
            EXPECT_DOUBLE_EQ(cell->frame().origin.x, column * 0.304 * sw_);
            EXPECT_DOUBLE_EQ(cell->frame().origin.y, y);
            EXPECT_DOUBLE_EQ(cell->frame().size.width, 0.304 * sw_);
            EXPECT_DOUBLE_EQ(cell->frame().size.height, row % 2 == 0 ? shortRow : tallRow);
            EXPECT_FALSE(cell->isUserInteractionEnabled());
            EXPECT_EQ(cell->titleColorForState(kit::ControlState::Normal),
                      ZV::colorWithHexString(column == 0 ? "#000000" : "#4A4A4A"));
            // The tint is a background image, so one of its pixels is read; the tolerance is one
            // step of an 8-bit channel.
            const kit::Color pixel = cell->backgroundImageForState(kit::ControlState::Normal)->pixel(2, 2);
            EXPECT_NEAR(pixel.a, row % 2 == 0 ? tint.a : 0, 1.0 / 255);
        }
        y += row % 2 == 0 ? shortRow : tallRow;
    }
    EXPECT_EQ(ZVPriceFormView::horizontalDashYs(5).size(), 4u);
    EXPECT_DOUBLE_EQ(ZVPriceFormView::horizontalDashYs(5)[0], 41.0 / 667 * sh_ + 48.0 / 667 * sh_);
    EXPECT_TRUE(form_->shouldDraw());
}

// Dashes lie between rows, so n rows have n - 1 of them, and no rows give none rather than a
// negative count.
TEST_F(ZVPriceFormViewTest, EmptyAndSingleRowTablesHaveNoHorizontalDashes) {
    EXPECT_TRUE(ZVPriceFormView::horizontalDashYs(0).empty());
    EXPECT_TRUE(ZVPriceFormView::horizontalDashYs(1).empty());
    EXPECT_EQ(ZVPriceFormView::horizontalDashYs(2).size(), 1u);

    form_->setPriceDatas(Json::array());
    EXPECT_TRUE(form_->formHeader());
    EXPECT_EQ(form_->formView()->subviews().size(), 0u);
    EXPECT_EQ(form_->formBody()->frame().size.height, 0);
}

TEST_F(ZVPriceFormViewTest, NewRowsReplaceTheWholeTable) {
    // If the first table were kept, the grid would hold 12 cells instead of 3.
    form_->setPriceDatas(priceRows(3));
    form_->setPriceDatas(priceRows(1));
    EXPECT_EQ(form_->subviews().size(), 2u);  // one header, one body
    EXPECT_EQ(form_->formView()->subviews().size(), 3u);
    EXPECT_EQ(const_cast<KWFormView&>(*form_->formView()).itemAtColumn(0, 0)->titleForState(kit::ControlState::Normal),
              "产品0");
}

// A value is turned into text first and shown only if that text is longer than one UTF-16 unit. So
// 8 becomes a slash while 980 stays, "价" is one unit and is replaced, and the emoji passes because
// it takes two. Missing keys, null and lists give a slash as well.
TEST(ZVPriceFormViewCellTest, ShortMissingAndOddValuesShowASlash) {
    const Json row = {{"one", "8"},  {"two", "80"},    {"han", "价"},  {"empty", ""},  {"number", 980},
                      {"digit", 8},  {"null", nullptr}, {"list", {1}}, {"real", 12.5}, {"emoji", "😀"}};
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"one", "/"},      {"two", "80"},  {"han", "/"},   {"empty", "/"},     {"missing", "/"},
        {"number", "980"}, {"digit", "/"}, {"null", "/"},  {"list", "/"},      {"real", "12.5"},
        {"emoji", "😀"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZVPriceFormView::cellText(row, c.key), c.shown) << c.key;
    // A row that isn't an object is accepted and treated like a missing value.
    EXPECT_EQ(ZVPriceFormView::cellText(Json("not a row"), "desc"), "/");
}

}  // namespace
