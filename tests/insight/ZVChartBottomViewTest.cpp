/*
 * Checks the bottom chart panel in two ways: the folding of JSON rows is called as a static
 * function, and a whole panel is loaded with rows and then read back through its labels, slices
 * and buttons. The fixture's load sets every input before reloadData, which builds what the tests
 * inspect. Selection is driven from the legend and from the pie by direct calls, and switches
 * between the two lists are read from a listener that all panels of a test share.
 */
#include "insight/ZVChartBottomView.h"

#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;
using Strings = std::vector<std::string>;

// Splits each total into a numeric pcPv and a textual mobilePv, so the panel has to add mixed JSON
// types: 5 becomes 2 and "3". Names carry the input index, which makes any reordering visible in
// the results.
Json categoryRows(const std::vector<long long>& views) {
    Json rows = Json::array();
    for (std::size_t i = 0; i < views.size(); ++i) {
        rows.push_back({{"dispCateName", "c" + std::to_string(i)}, {"pcPv", views[i] / 2},
                        {"mobilePv", std::to_string(views[i] - views[i] / 2)}});
    }
    return rows;
}

class SwitchListener : public ChartBottomViewDeledate {
public:
    void changePopularCategoryData() override { calls.push_back("category"); }
    void changePopularRegionData() override { calls.push_back("region"); }
    Strings calls;
};

// The image catalog is shared by the whole process, so the destructor empties the search paths
// that the constructor set and no later test inherits them.
class ZVChartBottomViewTest : public zova::test::RuntimeTest {
protected:
    ZVChartBottomViewTest() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~ZVChartBottomViewTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    // A popularData of 1 stands for the category list; popularRegion turns it to 0. The rows, both
    // switches and the delegate must be in place before reloadData reads them.
    std::shared_ptr<ZVChartBottomView> load(const std::vector<long long>& views, bool both = true) {
        auto panel = std::make_shared<ZVChartBottomView>(kit::Rect{0, 1334, 375, 667});
        panel->popularTypeData = categoryRows(views);
        panel->popularData = 1;
        panel->isShowChangeDataBtn = both;
        panel->setDelegate(listener_);
        host_->addSubview(panel);
        panel->reloadData();
        return panel;
    }

    static Strings names(const std::vector<ZVPieChartModel>& rows) {
        Strings out;
        for (const auto& row : rows) out.push_back(row.dispCateName + "=" + row.value);
        return out;
    }
    static Strings texts(const std::vector<std::shared_ptr<kit::Label>>& labels) {
        Strings out;
        for (const auto& label : labels) out.push_back(label->text());
        return out;
    }
    static std::vector<double> alphas(const std::vector<std::shared_ptr<kit::Label>>& labels) {
        std::vector<double> out;
        for (const auto& label : labels) out.push_back(label->alpha());
        return out;
    }

    std::shared_ptr<SwitchListener> listener_ = std::make_shared<SwitchListener>();
    std::shared_ptr<kit::View> host_ = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 2001});
};

TEST_F(ZVChartBottomViewTest, FoldsToSevenRowsAndOtherFromNineRows) {
    struct Case {
        std::vector<long long> views;
        Strings rows;
    };
    // Eight rows stay as they are, only sorted downwards. With nine, the top seven stay and the
    // rest are summed: 2 + 1 gives 3. In the third case equal values keep their input order, c0,
    // c1, c8, then the ones up to c5, and the values exceed 32 bits.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8}, {"c7=8", "c6=7", "c5=6", "c4=5", "c3=4", "c2=3", "c1=2", "c0=1"}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {"c8=9", "c7=8", "c6=7", "c5=6", "c4=5", "c3=4", "c2=3", "其他=3"}},
        {{3000000000, 3000000000, 1, 1, 1, 1, 1, 1, 3000000000},
         {"c0=3000000000", "c1=3000000000", "c8=3000000000", "c2=1", "c3=1", "c4=1", "c5=1", "其他=2"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(ZVChartBottomView::dataRegulationWithdataArray(categoryRows(c.views), true)), c.rows);
    }
    // Region rows are named by their city, and a missing count counts 0.
    const Json regions = Json::array({{{"dispCityName", "朝阳"}, {"pcPv", "5"}}, {{"dispCateName", "x"}, {"mobilePv", 2}}});
    // The second row has no dispCityName, so its name stays empty although it carries a category
    // name.
    EXPECT_EQ(names(ZVChartBottomView::dataRegulationWithdataArray(regions, false)), (Strings{"朝阳=5", "=2"}));
}

TEST_F(ZVChartBottomViewTest, TheLegendShowsSharesAndDropsEmptyRows) {
    struct Case {
        std::vector<long long> views;
        Strings names;
        Strings percents;
        std::string total;
    };
    // Shares are rounded one by one and not evened out, so three thirds show 33% each and add up
    // to 99. A share of 4 in 1000 rounds to 0% and loses its legend entry, while the total still
    // includes it.
    const Case cases[] = {
        {{10, 10, 10}, {"c0", "c1", "c2"}, {"33%", "33%", "33%"}, "30"},
        {{600, 396, 4}, {"c0", "c1"}, {"60%", "40%"}, "1000"},
        {{5, 0, 0}, {"c0"}, {"100%"}, "5"},
        {{}, {}, {}, "0"},
        {{9000000000, 8000000000}, {"c0", "c1"}, {"53%", "47%"}, "17000000000"},
    };
    for (const auto& c : cases) {
        const auto panel = load(c.views);
        EXPECT_EQ(texts(panel->titleLBArray()), c.names);
        EXPECT_EQ(texts(panel->percentLabels()), c.percents);
        EXPECT_EQ(panel->pieChartView()->titleLabel()->text(), c.total);
        if (!c.names.empty()) {
            EXPECT_EQ(panel->titleLBArray()[0]->alpha(), 1);
        }
    }
}

TEST_F(ZVChartBottomViewTest, OtherLargestLeadsTheLegendWhileThePieBulgesTheNextSlice) {
    // The seven tens stay and the two nines fold into 18, which is more than any single row. The
    // legend therefore starts with the folded row, but the selected slice is the one at index 1.
    const auto panel = load({10, 10, 10, 10, 10, 10, 10, 9, 9});
    EXPECT_EQ(panel->titleLBArray()[0]->text(), "其他");
    EXPECT_EQ(panel->titleLBArray()[0]->alpha(), 1);
    EXPECT_TRUE(panel->pieChartView()->pieChart()->slices()[1]->isSelected);
    EXPECT_FALSE(panel->pieChartView()->pieChart()->slices()[0]->isSelected);
}

TEST_F(ZVChartBottomViewTest, LegendAndSlicesFollowEachOther) {
    const auto panel = load({40, 30, 20, 10});
    env_.runFor(1.1);
    panel->tapTitleLabelAction(*panel->titleLBArray()[2]);
    EXPECT_EQ(alphas(panel->titleLBArray()), (std::vector<double>{0.3, 0.3, 1, 0.3}));
    for (const auto& pie : {panel->pieChartView()->pieChart(), panel->pieChartView()->smallPieChart()}) {
        EXPECT_TRUE(pie->slices()[2]->isSelected);
        EXPECT_FALSE(pie->slices()[0]->isSelected);
    }
    EXPECT_TRUE(listener_->calls.empty());
    // This is the opposite direction: the pie reports a slice and the legend entry with the same
    // index lights up.
    panel->zvpieChartDidSelectSliceAtIndex(*panel->pieChartView(), 1);
    EXPECT_EQ(alphas(panel->titleLBArray()), (std::vector<double>{0.3, 1, 0.3, 0.3}));
    panel->zvpieChartDidSelectSliceAtIndex(*panel->pieChartView(), 7);  // no legend entry: every name dims
    EXPECT_EQ(alphas(panel->titleLBArray()), (std::vector<double>{0.3, 0.3, 0.3, 0.3}));
}

TEST_F(ZVChartBottomViewTest, SwitchBarOffersOneOrBothListsAndReportsTheSwitch) {
    const auto both = load({1, 2}, true);
    // The bar is centred in the 375 wide panel: (375 - 250) / 2 = 62.5 with two buttons, and (375
    // - 125) / 2 = 125 with one.
    EXPECT_EQ(both->selectBar()->frame(), (kit::Rect{62.5, 86, 250, 40}));
    // The button of the list on show takes no touches, so only the other list can be chosen.
    EXPECT_FALSE(both->categoryButton()->isUserInteractionEnabled());
    EXPECT_TRUE(both->regionButton()->isUserInteractionEnabled());
    both->popularRegion();
    EXPECT_EQ(both->popularData, 0);
    EXPECT_FALSE(both->regionButton()->isUserInteractionEnabled());
    both->popularCategory();
    EXPECT_EQ(listener_->calls, (Strings{"region", "category"}));
    const auto one = load({1, 2}, false);
    EXPECT_EQ(one->selectBar()->frame(), (kit::Rect{125, 86, 125, 40}));
}

}  // namespace
