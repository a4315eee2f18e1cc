/*
 * Checks the filter bar and the list cell by driving real views and reading back their state. The
 * bar tests set titles, then choose a button through the default click or a tap, and look at the
 * reported indexes, the selected state and the frames after layout. The cell tests feed one reused
 * cell with row or key-customer records and read its labels, so text left over from an earlier
 * record would show up as a mismatch. Frames are read after layoutIfNeeded(), because they depend
 * on the width and the text set before it.
 */
#include "crm/ZVRepoListFilterView.h"

#include "crm/ZVRepoListViewCell.h"
#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZVRepoListFilterViewTest = zova::test::RuntimeTest;

TEST_F(ZVRepoListFilterViewTest, TheFirstClickDefaultChoosesTheFirstTitleOnce) {
    auto bar = std::make_shared<ZVRepoListFilterView>();
    std::vector<long> chosen;
    bar->setupItemClickHandle([&](ZVRepoListFilterView&, long index) { chosen.push_back(index); });
    bar->clickDefault();  // no titles: nothing
    EXPECT_TRUE(chosen.empty());

    bar->setTitles({"跟进时间", "释放时间", "刷新时间"});
    // Setting the titles already makes the first button the chosen one, before a click is reported
    // to the handler.
    EXPECT_EQ(bar->selectedBtn(), bar->buttons()[0].get());
    EXPECT_FALSE(bar->buttons()[0]->isSelected());  // chosen, but drawn as the others until tapped
    bar->clickDefault();
    bar->clickDefault();
    bar->btnClick(bar->buttons()[2].get());
    bar->btnClick(bar->buttons()[2].get());
    // Four calls leave two entries: the second default click and the second tap on the button
    // already chosen report nothing.
    EXPECT_EQ(chosen, (std::vector<long>{0, 2}));
    EXPECT_FALSE(bar->buttons()[0]->isSelected());
    EXPECT_TRUE(bar->buttons()[2]->isSelected());
}

TEST_F(ZVRepoListFilterViewTest, TitlesShareTheWidthAndTheLineSitsUnderTheChosenText) {
    const struct {
        std::vector<std::string> titles;
        double width;
        long chosen;
    } cases[] = {
        {{"跟进时间", "释放时间", "刷新时间"}, 375, 0},
        {{"跟进时间", "释放时间", "刷新时间"}, 375, 2},
        {{"刷新时间", "创建"}, 320, 1},
    };
    for (const auto& entry : cases) {
        auto bar = std::make_shared<ZVRepoListFilterView>();
        bar->setFrame({0, 0, entry.width, 50});
        bar->setTitles(entry.titles);
        bar->btnClick(bar->buttons()[static_cast<std::size_t>(entry.chosen)].get());
        bar->layoutIfNeeded();
        // Three titles on 375 points get 125 each, two titles on 320 get 160 each, and button n
        // starts at n times that share.
        const double share = entry.width / static_cast<double>(entry.titles.size());
        for (std::size_t index = 0; index < entry.titles.size(); ++index) {
            EXPECT_EQ(bar->buttons()[index]->frame(), (kit::Rect{static_cast<double>(index) * share, 0, share, 50}));
        }
        const auto line = bar->lineV()->frame();
        const double text = Size::widthWithFont(entry.titles[static_cast<std::size_t>(entry.chosen)],
                                                kit::Font::systemFont(16), 48);
        EXPECT_DOUBLE_EQ(line.width(), text);
        // The line is centred on the chosen button, not on the bar: index 2 of three gives 2.5 *
        // 125 = 312.5, and index 1 of two gives 1.5 * 160 = 240.
        EXPECT_DOUBLE_EQ(line.midX(), (static_cast<double>(entry.chosen) + 0.5) * share);
        // With a height of 2 the line ends at 49, one point above the bottom of the 50-point bar.
        EXPECT_DOUBLE_EQ(line.minY(), 47);
        EXPECT_DOUBLE_EQ(line.height(), 2);
    }
}

using ZVRepoListViewCellTest = zova::test::RuntimeTest;

TEST_F(ZVRepoListViewCellTest, ThePoolRowTitleColoursTheBracketedStage) {
    const auto accent = ZV::colorWithHexString(ZVRepoListViewCell::kAccentColor);
    // A stage that is empty or absent drops the brackets together with the space before them,
    // while an absent customer keeps that space, so it belongs to the coloured part.
    const struct {
        std::optional<std::string> customer;
        std::optional<std::string> stage;
        std::string text;
        std::string coloured;  // the part in the accent colour
    } cases[] = {
        {"顺达家政", "需求确认", "顺达家政 （需求确认）", " （需求确认）"},
        {std::nullopt, "需求确认", " （需求确认）", " （需求确认）"},
        {"顺达家政", "", "顺达家政", ""},
        {std::nullopt, std::nullopt, "", ""},
    };
    auto cell = std::make_shared<ZVRepoListViewCell>();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        // The same cell each time: a row without a stage loses the earlier one.
        auto row = std::make_shared<ZVRepoListModel>();
        row->customerName = entry.customer;
        row->stageName = entry.stage;
        row->businessTime = "2025-12-16 09:30";
        cell->setListM(row);
        const auto& title = cell->titleL().attributedText();
        EXPECT_EQ(title.string(), entry.text);
        std::string coloured;
        // Joins the pieces drawn in the accent colour. The run bounds are used as offsets into the
        // std::string, so they have to count bytes, not characters, for this Chinese text.
        for (const auto& run : title.runs()) {
            if (run.color == accent) coloured += title.string().substr(run.begin, run.end - run.begin);
        }
        EXPECT_EQ(coloured, entry.coloured);
        EXPECT_EQ(cell->timeL().text(), "2025-12-16 09:30");
    }
}

TEST_F(ZVRepoListViewCellTest, AKeyCustomerShowsCompanyOrContactByTypeAndALongTimeNarrowsTheName) {
    // Type "1" picks the company name; "0" and "2" both fall to the contact's name.
    const struct {
        const char* type;
        const char* expected;
    } cases[] = {{"1", "顺达家政 （0）"}, {"0", "王芳 （0）"}, {"2", "王芳 （0）"}};
    auto cell = std::make_shared<ZVRepoListViewCell>();
    for (const auto& entry : cases) {
        auto record = std::make_shared<ZVRepoListVipModel>();
        record->custTypeId = entry.type;
        record->custName = "顺达家政";
        record->contactFullName = "王芳";
        cell->setListVipM(record);
        EXPECT_EQ(cell->titleL().text(), entry.expected);
    }
    // A company without a name leaves the name part empty and does not fall back to the contact;
    // the space and the count stay.
    auto nameless = std::make_shared<ZVRepoListVipModel>();
    nameless->custTypeId = "1";
    cell->setListVipM(nameless);
    EXPECT_EQ(cell->titleL().text(), " （0）");

    cell->setFrame({0, 0, 375, 64});
    // Set on the label itself and before the layout, since the width of this text decides where
    // the time starts and so where the name has to end.
    cell->timeL().setText("2025-12-16 09:30:45 星期二 下午");
    cell->layoutIfNeeded();
    const auto time = cell->timeL().frame();
    const auto name = cell->detailNameL().frame();
    EXPECT_DOUBLE_EQ(time.maxX(), cell->contentView().bounds().width() - 10);
    EXPECT_DOUBLE_EQ(time.width(), Size::widthWithFont(cell->timeL().text(), kit::Font::systemFont(12), 15));
    EXPECT_DOUBLE_EQ(name.maxX() + 10, time.minX());  // a 10-pt gap, as the frames give
}

}  // namespace
