/*
 * Builds pie views of several widths and title lists and checks the main pie, its smaller
 * companion, the ring and the labels. make() fills a view, adds it to the host and loads it, and
 * bulged() then reads which slices stand out, so both pies can be compared by index. The listener
 * keeps the indexes that the view reports to its delegate.
 */
#include "insight/ZVPieChartView.h"

#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Label.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SliceListener : public ZVPieChartDelegate {
public:
    void zvpieChartDidSelectSliceAtIndex(ZVPieChartView&, std::size_t index) override { selected.push_back(index); }
    std::vector<std::size_t> selected;
};

// Reads isSelected on the slices, not selectedIndex(), because a slice can bulge while the pie
// still reports -1.
std::vector<long> bulged(const HVPieChart& pie) {
    std::vector<long> indexes;
    for (std::size_t i = 0; i < pie.slices().size(); ++i) {
        if (pie.slices()[i]->isSelected) indexes.push_back(static_cast<long>(i));
    }
    return indexes;
}

class ZVPieChartViewTest : public zova::test::RuntimeTest {
protected:
    ZVPieChartViewTest() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~ZVPieChartViewTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    // Titles and sizes are parallel lists: the first title gets "10.7", the second "11.7" and so
    // on. Data, delegate and parent are all in place before reloadView() runs.
    std::shared_ptr<ZVPieChartView> make(double width, std::vector<std::string> titles) {
        auto view = std::make_shared<ZVPieChartView>(kit::Rect{0, 0, width, 400});
        view->slicesTitle = std::move(titles);
        for (std::size_t i = 0; i < view->slicesTitle.size(); ++i) view->slicesSize.push_back(std::to_string(10 + i) + ".7");
        view->title = "1234";
        view->setDelegate(listener_);
        host_->addSubview(view);
        view->reloadView();
        return view;
    }

    std::shared_ptr<SliceListener> listener_ = std::make_shared<SliceListener>();
    std::shared_ptr<kit::View> host_ = std::make_shared<kit::View>(kit::Rect{0, 0, 400, 400});
};

TEST_F(ZVPieChartViewTest, NarrowAndWideLayouts) {
    struct Case {
        double width;
        double pie, companion, ring;
    };
    for (const Case& c : {Case{160, 75, 55, 180}, Case{187.5, 90, 60, 220}}) {
        const auto view = make(c.width, {"a", "b"});
        EXPECT_EQ(view->pieChart()->pieRadius(), c.pie) << c.width;
        EXPECT_EQ(view->smallPieChart()->pieRadius(), c.companion) << c.width;
        const auto& ring = *view->torusView();
        // Either the ring view's own border or its first subview draws the ring, so the width is
        // taken from whichever is in use.
        const double drawn = ring.layer().borderColor().a > 0 ? ring.bounds().size.width : ring.subviews().front()->bounds().size.width;
        EXPECT_EQ(drawn, c.ring) << c.width;
        // Both pies are centred 50 above the middle of the view.
        EXPECT_EQ(view->pieChart()->pieView()->center(), (kit::Point{c.width / 2, 150}));
        // The companion's centre is in its own coordinates and must be converted before it can be
        // compared with the main pie's.
        EXPECT_EQ(view->smallPieChart()->convertPointToView(view->smallPieChart()->pieView()->center(), view.get()),
                  (kit::Point{c.width / 2, 150}));
    }
}

TEST_F(ZVPieChartViewTest, TheFirstRealSliceBulgesOnBothPies) {
    struct Case {
        std::vector<std::string> titles;
        std::vector<long> bulged;
    };
    // A leading "其他" (other) is passed over in favour of index 1. Further back it changes nothing,
    // and an empty list bulges nothing.
    const Case cases[] = {
        {{"其他", "a", "b"}, {1}},
        {{"a", "其他", "b"}, {0}},
        {{"a", "b"}, {0}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const auto view = make(187.5, c.titles);
        EXPECT_EQ(bulged(*view->pieChart()), c.bulged);
        EXPECT_EQ(bulged(*view->smallPieChart()), c.bulged);
        EXPECT_EQ(view->pieChart()->selectedIndex(), -1);
        EXPECT_EQ(view->titleLabel()->text(), "1234");
    }
    // A value text with a fraction counts by its integer part.
    const auto view = make(187.5, {"a"});
    EXPECT_EQ(view->pieChart()->slices()[0]->value, 10);
}

TEST_F(ZVPieChartViewTest, SelectingOnTheMainPieMirrorsOnTheCompanion) {
    const auto view = make(187.5, {"a", "b", "c", "d", "e"});
    env_.runFor(1.1);
    // The -1 stands for no earlier selection. Choosing slice 3 must also clear the bulge that
    // slice 0 got on loading.
    view->pieChart()->notifyDelegateOfSelectionChangeFrom(-1, 3);
    EXPECT_EQ(bulged(*view->pieChart()), (std::vector<long>{3}));
    EXPECT_EQ(bulged(*view->smallPieChart()), (std::vector<long>{3}));
    EXPECT_EQ(listener_->selected, (std::vector<std::size_t>{3}));
    // Choosing the selected slice again deselects it, on both pies.
    view->pieChart()->notifyDelegateOfSelectionChangeFrom(3, 3);
    EXPECT_TRUE(bulged(*view->pieChart()).empty());
    EXPECT_TRUE(bulged(*view->smallPieChart()).empty());
}

TEST_F(ZVPieChartViewTest, LayoutPassesKeepOneNumberAndOneCaption) {
    const auto view = make(187.5, {"a", "b"});
    const auto pie = view->pieChart();
    for (int pass = 0; pass < 5; ++pass) {
        view->setNeedsLayout();
        view->layoutIfNeeded();
    }
    EXPECT_EQ(view->pieChart(), pie);  // the same size rebuilds nothing
    // A width of 160 needs other radii than 187.5, so the pie is rebuilt. The number and the
    // caption must not pile up, or more than two labels would be counted.
    view->setFrame({0, 0, 160, 400});
    view->layoutIfNeeded();
    EXPECT_NE(view->pieChart(), pie);
    std::size_t labels = 0;
    for (const auto& child : view->subviews()) labels += dynamic_cast<kit::Label*>(child.get()) ? 1 : 0;
    EXPECT_EQ(labels, 2u);
}

}  // namespace
