/*
 * Drives the line chart with a recording data source and a controllable clock. The source hands
 * its arrays out by reference, so the chart's alignment by date is visible in the source itself,
 * and each selection comes back as a recorded point. A chart gets its options first and is then
 * shown; after that it selects the last day by itself once kDefaultSelectionDelay has passed, or
 * at once on a touch. Tests therefore step the clock to just before or just after that moment.
 */
#include "insight/ZVLineChart.h"

#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A data source over its own arrays that writes down the points it hears of.
class ChartSource : public KRChartDataSource {
public:
    // Dates and series go out as references, so the chart fills gaps and drops days in these very
    // vectors. They must outlive the chart and keep one value per date in each series.
    Strings& KRChart_xLableArray(ZVLineChart&) override { return dates; }
    std::vector<Strings>& KRChart_yValueArray(ZVLineChart&) override { return series; }
    std::optional<std::vector<kit::Color>> KRChart_ColorArray(ZVLineChart&) override {
        return std::vector<kit::Color>{kit::Color::blue(), kit::Color::red()};
    }
    std::optional<KRChartRange> KRChartChooseRangeInLineChart(ZVLineChart&) override { return range; }
    std::optional<bool> KRChartShowHorizonLineAtIndex(ZVLineChart&, int) override { return true; }
    std::optional<bool> showPoint() override { return true; }
    void KRChartDidSelectedPoint(ZVLineChart&, const ZVLinePoint& point) override { points.push_back(point); }

    Strings dates;
    std::vector<Strings> series;
    // The upper bound comes first: {1300, 900} runs from 900 to 1300.
    KRChartRange range;
    std::vector<ZVLinePoint> points;
};

class ZVLineChartTest : public zova::test::RuntimeTest {
protected:
    ZVLineChartTest() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~ZVLineChartTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    // Each call makes a new chart over the same source, so a second call aligns arrays that the
    // first has already changed. The display dates and the comparison flag are set before
    // showInView, which draws from them.
    std::shared_ptr<ZVLineChart> show(const Strings& display, bool compared = false) {
        auto chart = ZVLineChart::initwithKRChartDataFrame({0, 50, 1000, 330}, source_);
        chart->setIsCompared(compared);
        chart->setUnitString("单位(人)");
        chart->setXDisLabels(display);
        chart->showInView(*host_);
        return chart;
    }

    static Strings texts(const std::vector<std::shared_ptr<kit::Label>>& labels) {
        Strings out;
        for (const auto& label : labels) out.push_back(label->text());
        return out;
    }

    std::shared_ptr<ChartSource> source_ = std::make_shared<ChartSource>();
    std::shared_ptr<kit::View> host_ = std::make_shared<kit::View>(kit::Rect{0, 0, 1000, 600});
};

TEST_F(ZVLineChartTest, AxisLabelsFollowTheRangeAndTheFormat) {
    struct Case {
        const char* name;
        bool compared;
        Strings values;
        KRChartRange range;
        Strings labels;
    };
    // Six labels divide the range into five equal steps: (1300 - 900) / 5 = 80 gives 900, 980,
    // 1,060. Compared charts show decimals, two for the narrow range with its step of 0.24 and one
    // for the wide range with its step of 6. In the first case the values reach only 5, so the
    // axis runs from 0 to 5 and the offered range of 1 to 100 is not used.
    const Case cases[] = {
        {"small values keep 0 to 5", false, {"3", "5"}, {100, 1}, {"0", "1", "2", "3", "4", "5"}},
        {"chosen integer range", false, {"1234", "1000"}, {1300, 900}, {"900", "980", "1,060", "1,140", "1,220", "1,300"}},
        {"chosen decimal range", true, {"2.5", "3.4"}, {3.5, 2.3}, {"2.30", "2.54", "2.78", "3.02", "3.26", "3.50"}},
        {"wide decimal range", true, {"2", "30"}, {31, 1}, {"1.0", "7.0", "13.0", "19.0", "25.0", "31.0"}},
    };
    for (const auto& c : cases) {
        source_->dates = {"2017-01-01", "2017-01-02"};
        source_->series = {c.values, c.values};
        source_->range = c.range;
        const auto chart = show({"2017-01-01", "2017-01-02"}, c.compared);
        EXPECT_EQ(texts(chart->yLabels()), c.labels) << c.name;
        // The next case refills the arrays this chart was built on, so the chart leaves the host
        // first.
        chart->removeFromSuperview();
    }
}

TEST_F(ZVLineChartTest, AlignsTheDataByDateWithGapsInTheOwnersArrays) {
    source_->dates = {"2016-12-31", "2017-01-01", "2017-01-03"};
    source_->series = {{"9", "5", "7"}, {"1", "2", "3"}};
    const auto chart = show({"2017-01-01", "2017-01-02", "2017-01-03"});
    // The day before the display dates is dropped with its values; the missing day is a gap.
    EXPECT_EQ(source_->dates, (Strings{"2017-01-01", "2017-01-02", "2017-01-03"}));
    // A gap is written as "-1" in every series, which keeps the index of a value equal to the
    // index of its date.
    EXPECT_EQ(source_->series[0], (Strings{"5", "-1", "7"}));
    EXPECT_EQ(source_->series[1], (Strings{"2", "-1", "3"}));
    EXPECT_EQ(texts(chart->xLabelsArr()), (Strings{"01", "02", "03"}));
    // One line from the first to the third day, with markers for the days that have values.
    ASSERT_EQ(chart->pointsArr().size(), 1u);
    ASSERT_EQ(chart->pointsArr()[0].size(), 2u);
    // The two points lie two columns apart because the missing day keeps its place on the axis.
    EXPECT_DOUBLE_EQ(chart->pointsArr()[0][1].x - chart->pointsArr()[0][0].x, 2 * chart->xLabelWidth());
    ASSERT_EQ(chart->imgArr().size(), 3u);
    // The gap day still has an entry in imgArr, only a placeholder, so markers can be indexed by
    // day. Without comparison the second series gets no line of its own; its value travels in the
    // marker's mobileString.
    EXPECT_EQ(chart->imgArr()[1]->tag(), ZVImageView::kPlaceholderTag);
    EXPECT_EQ(chart->imgArr()[2]->mobileString, "3");
    // Aligning again (a chart rebuilt for landscape) changes nothing.
    const auto again = show({"2017-01-01", "2017-01-02", "2017-01-03"});
    EXPECT_EQ(source_->series[0], (Strings{"5", "-1", "7"}));
    EXPECT_EQ(again->pointsArr(), chart->pointsArr());
}

TEST_F(ZVLineChartTest, SelectsTheLastDayAfterTheStrokeAndNotOnceRemoved) {
    source_->dates = {"2017-01-01", "2017-01-02"};
    source_->series = {{"10", "1234"}, {"4", "234"}};
    const auto chart = show({"2017-01-01", "2017-01-02"});
    // Stops 0.1 s short of the delay and then goes 0.1 s past it, which pins the moment of the
    // default selection from both sides.
    env_.runFor(ZVLineChart::kDefaultSelectionDelay - 0.1);
    EXPECT_TRUE(source_->points.empty());
    env_.runFor(0.2);
    ASSERT_EQ(source_->points.size(), 1u);
    EXPECT_EQ(source_->points[0].dateString, "2017-01-02");
    EXPECT_EQ(source_->points[0].valueString, 1234);
    EXPECT_EQ(source_->points[0].mobileString, 234);
    ASSERT_EQ(chart->bubbles().size(), 1u);
    // The bubble groups thousands and separates date and value with three spaces, while the
    // recorded point carries the plain number.
    EXPECT_EQ(chart->bubbles()[0]->text(), "2017-01-02   1,234");
    EXPECT_FALSE(chart->imgArr().back()->isHidden());
    EXPECT_TRUE(chart->imgArr().back()->isAnimating());

    const auto replaced = show({"2017-01-01", "2017-01-02"});
    replaced->removeFromSuperview();
    env_.runFor(ZVLineChart::kDefaultSelectionDelay + 1);
    EXPECT_EQ(source_->points.size(), 1u);  // the chart taken away never selects
}

TEST_F(ZVLineChartTest, TouchesSelectTheNearestDayAndPlaceTheBubbles) {
    source_->dates = {"2017-01-01", "2017-01-02", "2017-01-03"};
    source_->series = {{"12.5", "10", "30"}, {"20.0", "10", "5"}};
    source_->range = {31, 0};
    const auto chart = show({"2017-01-01", "2017-01-02", "2017-01-03"}, true);
    const double first = chart->imgArr()[0]->center().x;
    // One unit inside the touch width to the right of the first marker still selects the first
    // day.
    chart->handleTouchAt(first + chart->touchWidth() - 1);
    ASSERT_EQ(source_->points.size(), 1u);
    EXPECT_EQ(source_->points[0].valueString, 12.5);
    EXPECT_EQ(source_->points[0].mobileString, 20);
    // The first day: both bubbles start at their points; series 0 is lower, so its bubble goes below.
    ASSERT_EQ(chart->bubbles().size(), 2u);
    EXPECT_EQ(chart->bubbles()[0]->text(), "2017-01-01   12.5");
    EXPECT_EQ(chart->bubbles()[0]->textAlignment(), kit::TextAlignment::Left);
    // The bubble's text is aligned left and its centre lies 75 to the right of the marker, so the
    // bubble extends away from the chart's left edge.
    EXPECT_DOUBLE_EQ(chart->bubbles()[0]->center().x, first + 75);
    // The y axis points down, so a greater y means lower on the screen: 12.5 is drawn below 20,
    // and its bubble goes further down.
    EXPECT_GT(chart->bubbles()[0]->center().y, chart->imgArr()[0]->center().y);
    EXPECT_LT(chart->bubbles()[1]->center().y, chart->imgArr2()[0]->center().y);

    // Level points on a later day: series 0 below, series 1 above, centred.
    chart->handleTouchAt(chart->imgArr()[1]->center().x);
    // Still two bubbles: the new selection replaces those of the first day instead of adding to
    // them.
    ASSERT_EQ(chart->bubbles().size(), 2u);
    EXPECT_EQ(chart->bubbles()[0]->textAlignment(), kit::TextAlignment::Center);
    EXPECT_GT(chart->bubbles()[0]->center().y, chart->imgArr()[1]->center().y);
    EXPECT_LT(chart->bubbles()[1]->center().y, chart->imgArr2()[1]->center().y);
    EXPECT_FALSE(chart->imgArr2()[1]->isHidden());
    EXPECT_TRUE(chart->imgArr()[0]->isHidden());

    // Far from every marker: nothing changes.
    chart->handleTouchAt(-500);
    EXPECT_EQ(source_->points.size(), 2u);
}

TEST_F(ZVLineChartTest, ALastDayWithoutValueOnlyMovesTheScrollLine) {
    source_->dates = {"2017-01-01"};
    source_->series = {{"8"}};
    // The second display date has no data, so alignment makes it a gap. The default selection then
    // finds no value there and reports no point, but it still places the scroll line.
    const auto chart = show({"2017-01-01", "2017-01-02"});
    env_.runFor(ZVLineChart::kDefaultSelectionDelay + 0.1);
    EXPECT_TRUE(source_->points.empty());
    EXPECT_DOUBLE_EQ(chart->scrollLine()->frame().origin.x, -3);
    EXPECT_TRUE(chart->bubbles().empty());
}

TEST_F(ZVLineChartTest, LinesGrowOverTwoSecondsAndTheYAxisMapsTheRange) {
    source_->dates = {"2017-01-01", "2017-01-02"};
    source_->series = {{"0", "100"}};
    source_->range = {100, 0};
    const auto chart = show({"2017-01-01", "2017-01-02"});
    const double height = chart->bounds().size.height;
    // 40 is kept free above and below, and the rest is cut into six steps. The range uses the
    // lower five: at a height of 330 a step is about 41.7, so 100 lies at about 81.7 and 0 at 290.
    const double step = (height - 80) / 6;
    EXPECT_DOUBLE_EQ(chart->yPosition(100), 40 + step);
    EXPECT_DOUBLE_EQ(chart->yPosition(0), height - 40);
    ASSERT_EQ(chart->lineLayers().size(), 1u);
    const auto& line = *chart->lineLayers()[0];
    EXPECT_EQ(line.lineDashPattern(), (std::vector<double>{4, 2}));
    // The layer's own value is final from the start; only the presentation value grows while the
    // animation runs. The loose bounds at halfway leave room for a timing curve that is not
    // linear.
    EXPECT_EQ(line.strokeEnd(), 1);
    ASSERT_TRUE(line.animationForKey("strokeEndAnimation"));
    env_.runFor(1.0);
    const auto halfway = std::get<double>(*line.presentationValueForKey("strokeEnd"));
    EXPECT_GT(halfway, 0.2);
    EXPECT_LT(halfway, 0.8);
    env_.runFor(1.1);
    EXPECT_FALSE(line.animationForKey("strokeEndAnimation"));
}

TEST_F(ZVLineChartTest, AChartDroppedBeforeItsDefaultSelectionEndsQuietly) {
    source_->dates = {"2017-01-01", "2017-01-02"};
    source_->series = {{"1", "2"}};
    auto chart = show({"2017-01-01", "2017-01-02"});
    chart->showPoint(chart->imgArr().back());  // a marker animating on its own timer
    // A weak pointer shows whether anything else still owns the chart. Once it has left the host
    // and the local pointer is reset, neither the pending default selection nor the marker's timer
    // may keep it alive, and running the clock past both must not reach it.
    const std::weak_ptr<ZVLineChart> gone = chart;
    chart->removeFromSuperview();
    chart.reset();
    EXPECT_TRUE(gone.expired());
    env_.runFor(ZVLineChart::kDefaultSelectionDelay + 1);
    EXPECT_EQ(source_->points.size(), 1u);  // only the tap's
}

}  // namespace
