/*
 * Feeds pie charts with fixed values and checks the slice angles, labels, drawing, hit testing and
 * selection reports that result. One object serves as both data source and delegate, so a test
 * sets the values there and reads the delegate calls back from it. Loading a chart applies its
 * settings, attaches it to a host view and reloads, which starts an animated sweep. Final angles
 * are known at once, while the presented ones follow the clock, so most checks on wedges and
 * labels first run the environment past the animation.
 */
#include "insight/HVPieChart.h"

#include "insight/SliceLabelLayer.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
constexpr double kPi = std::numbers::pi;

// Delegate calls are kept in one list with their slice index, so their order across the four kinds
// can be compared too.
class PieSource : public HVPieChartDataSource, public HVPieChartDelegate {
public:
    std::size_t numberOfSlicesInPieChart(HVPieChart&) override { return values.size(); }
    double pieChartValueForSliceAtIndex(HVPieChart&, std::size_t index) override { return values[index]; }
    void pieChartWillSelectSliceAtIndex(HVPieChart&, std::size_t i) override { calls.push_back("willSelect " + std::to_string(i)); }
    void pieChartDidSelectSliceAtIndex(HVPieChart&, std::size_t i) override { calls.push_back("didSelect " + std::to_string(i)); }
    void pieChartWillDeselectSliceAtIndex(HVPieChart&, std::size_t i) override {
        calls.push_back("willDeselect " + std::to_string(i));
    }
    void pieChartDidDeselectSliceAtIndex(HVPieChart&, std::size_t i) override {
        calls.push_back("didDeselect " + std::to_string(i));
    }

    // Indexes past the end of `texts` give no text, which makes the chart fall back to the slice's
    // value.
    std::optional<std::string> pieChartTextForSliceAtIndex(HVPieChart&, std::size_t index) override {
        if (index < texts.size()) return texts[index];
        return std::nullopt;
    }

    std::vector<double> values;
    std::vector<std::string> texts;
    Calls calls;
};

class HVPieChartTest : public zova::test::RuntimeTest {
protected:
    // Settings are applied before the reload because the slices are built from them there. The
    // start angle is set ahead of `configure`, which may therefore still replace it.
    std::shared_ptr<HVPieChart> load(std::vector<double> values, double startAngle = kPi / 2,
                                     const std::function<void(HVPieChart&)>& configure = {}) {
        source_->values = std::move(values);
        auto chart = std::make_shared<HVPieChart>(kit::Rect{0, 0, 200, 200});
        chart->startPieAngle = startAngle;
        if (configure) configure(*chart);
        chart->setDataSource(source_);
        chart->setDelegate(source_);
        host_->addSubview(chart);
        chart->reloadData();
        return chart;
    }

    std::shared_ptr<PieSource> source_ = std::make_shared<PieSource>();
    std::shared_ptr<kit::View> host_ = std::make_shared<kit::View>(kit::Rect{0, 0, 400, 400});
};

// The values sum to 4, so the first slice takes 3/4 of the circle, or 3 pi / 2, from pi / 2 to 2
// pi. The second adds pi / 2 and ends at 5 pi / 2: angles run on past a full turn and are not
// wrapped.
TEST_F(HVPieChartTest, SlicesSweepOutOfTheStartAngleToTheirShares) {
    const auto chart = load({3, 1});
    ASSERT_EQ(chart->slices().size(), 2u);
    const auto& first = *chart->slices()[0];
    const auto& second = *chart->slices()[1];
    EXPECT_DOUBLE_EQ(first.startAngle(), kPi / 2);
    EXPECT_DOUBLE_EQ(first.endAngle(), 2 * kPi);
    EXPECT_DOUBLE_EQ(second.startAngle(), 2 * kPi);
    EXPECT_DOUBLE_EQ(second.endAngle(), 5 * kPi / 2);
    EXPECT_DOUBLE_EQ(first.percentage, 0.75);
    // At the start every slice is folded into the start angle; the wedges follow the sweep.
    EXPECT_NEAR(second.presentedEndAngle(), kPi / 2, 1e-9);
    EXPECT_TRUE(chart->isRedrawing());
    // Half the duration here and a whole one below add up to one and a half, well past the end of
    // the sweep.
    env_.runFor(chart->animationSpeed / 2);
    const double midway = second.presentedEndAngle();
    EXPECT_GT(midway, kPi / 2);
    EXPECT_LT(midway, 5 * kPi / 2);
    env_.runFor(chart->animationSpeed);
    EXPECT_DOUBLE_EQ(second.presentedEndAngle(), 5 * kPi / 2);
    EXPECT_FALSE(chart->isRedrawing());
    // The wedge of the first slice covers three quarters: its own middle, not the other's.
    const kit::Point centre = chart->pieCenter();
    // Half the radius keeps the test points away from the centre, where the wedges meet, and from
    // the rim.
    const double r = chart->pieRadius() / 2;
    const double middle = (first.startAngle() + first.endAngle()) / 2;
    EXPECT_TRUE(first.path().contains({centre.x + r * std::cos(middle), centre.y + r * std::sin(middle)}));
    // 9 pi / 4 is the middle of the second slice, halfway between 2 pi and 5 pi / 2.
    EXPECT_EQ(chart->getCurrentSelectedOnTouch({centre.x + r * std::cos(9 * kPi / 4), centre.y + r * std::sin(9 * kPi / 4)}), 1);
}

// With a sum of 0 a plain division would give NaN, which equals nothing, so these comparisons also
// prove that the shares are real zeros.
TEST_F(HVPieChartTest, ZeroSumsGiveEmptySlicesAndEmptyFramesTheirDefaults) {
    const auto chart = load({0, 0, 0});
    ASSERT_EQ(chart->slices().size(), 3u);
    for (const auto& slice : chart->slices()) {
        EXPECT_EQ(slice->percentage, 0);
        EXPECT_EQ(slice->startAngle(), slice->endAngle());
    }
    const HVPieChart empty(kit::Rect{});
    // The default radius is half the shorter side less 10, and is not clamped: an empty frame
    // gives -10. The label radius is half of that.
    EXPECT_EQ(empty.pieRadius(), -10);
    EXPECT_EQ(empty.labelRadius, -5);
    EXPECT_EQ(empty.selectedSliceOffsetRadius, 10);
    // Label fonts: bold, a tenth of the whole radius, at least 5 points.
    EXPECT_EQ(empty.labelFont, kit::Font::boldSystemFont(5));
    // Half of 259 less 10 is 119.5; the fraction is dropped, and a tenth of 119 gives size 11.
    EXPECT_EQ(HVPieChart(kit::Rect{0, 0, 300, 259}).labelFont, kit::Font::boldSystemFont(11));  // radius 119.5
    EXPECT_EQ(empty.labelColor, kit::Color::white());
    EXPECT_FALSE(empty.labelShadowColor);

    // Centre and radius given at creation: the other defaults still come from the frame.
    const HVPieChart placed(kit::Rect{0, 0, 300, 300}, {100, 120}, 50);
    // The pie view is the square around the circle: centre (100, 120) less radius 50 gives the
    // origin (50, 70). The pie centre is measured inside that view, hence (50, 50).
    EXPECT_EQ(placed.pieView()->frame(), (kit::Rect{50, 70, 100, 100}));
    EXPECT_EQ(placed.pieCenter(), (kit::Point{50, 50}));
    EXPECT_EQ(placed.pieRadius(), 50);
    // Comes from the 300-point frame, (150 - 10) / 2, and not from the given radius of 50.
    EXPECT_EQ(placed.labelRadius, 70);
}

TEST_F(HVPieChartTest, LabelsShowWhatFitsTheirSliceAtTheMiddleOfIt) {
    struct Case {
        const char* name;
        bool showLabel;
        bool showPercentage;
        std::vector<std::string> texts;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"percentages; the thin slice has no room", true, true, {}, {"74%", "25%", ""}},
        {"texts, else values", true, false, {"甲"}, {"甲", "25", ""}},
        {"labels off", false, true, {}, {}},
    };
    for (const auto& c : cases) {
        source_->texts = c.texts;
        // The values sum to 100, so each percentage has the same digits as its value. The slice of
        // 1 spans only 3.6 degrees, too narrow for any text.
        const auto chart = load({74, 25, 1}, 0, [&c](HVPieChart& pie) {
            pie.showLabel = c.showLabel;
            pie.showPercentage = c.showPercentage;
            pie.labelShadowColor = kit::Color::black();
        });
        env_.runFor(chart->animationSpeed + 0.1);
        const kit::Point centre = chart->pieCenter();
        for (std::size_t i = 0; i < chart->slices().size(); ++i) {
            const auto& slice = *chart->slices()[i];
            // The label layer exists even with labels switched off; it is merely hidden.
            ASSERT_EQ(slice.sublayers().size(), 1u) << c.name;
            const auto label = slice.label();
            ASSERT_TRUE(label) << c.name;
            EXPECT_EQ(label->isHidden(), !c.showLabel) << c.name;
            // Has to come before the text check, since `shown` is empty for this case and must not
            // be indexed.
            if (!c.showLabel) continue;
            EXPECT_EQ(label->text(), c.shown[i]) << c.name << " slice " << i;
            EXPECT_EQ(label->foregroundColor(), kit::Color::white());
            EXPECT_EQ(label->shadowColor(), kit::Color::black());
            EXPECT_EQ(label->shadowOpacity(), 1);
            EXPECT_EQ(label->shadowRadius(), 2);
            const double middle = (slice.startAngle() + slice.endAngle()) / 2;
            EXPECT_NEAR(label->position().x, centre.x + chart->labelRadius * std::cos(middle), 1e-6) << c.name;
            EXPECT_NEAR(label->position().y, centre.y + chart->labelRadius * std::sin(middle), 1e-6) << c.name;
        }
        // The host outlives the loop, so each chart is taken out before the next one is added.
        chart->removeFromSuperview();
    }
}

TEST_F(HVPieChartTest, ALabelDrawsItsTextInItsColour) {
    const auto chart = load({1}, 0, [](HVPieChart& pie) { pie.labelColor = kit::Color::red(); });
    env_.runFor(chart->animationSpeed + 0.1);
    const auto label = chart->slices()[0]->label();
    ASSERT_TRUE(label);
    ASSERT_EQ(label->text(), "100%");
    const kit::Rect bounds = label->bounds();
    EXPECT_GT(bounds.size.width, bounds.size.height);  // sized to its text
    // Scale 2 gives two pixels per point in each direction, so the loops below go by the image's
    // pixel size and not by the bounds.
    kit::BitmapContext bitmap(bounds.size, 2);
    label->renderInContext(bitmap.context());
    const auto image = bitmap.makeImage();
    int inked = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const kit::Color pixel = image->pixel(x, y);
            // Skips the faint pixels at the glyph edges and judges the colour only where the ink
            // is mostly opaque.
            if (pixel.a > 0.5) {
                ++inked;
                EXPECT_GT(pixel.r, 0.9);
                EXPECT_LT(pixel.g, 0.1);
            }
        }
    }
    // Without this the colour checks would pass on a blank image, where no pixel reaches them.
    EXPECT_GT(inked, 20);
    label->setText("");
    // A fresh bitmap of the same size, so no ink from the first drawing remains and the middle
    // pixel lies in the same place.
    kit::BitmapContext blank(bounds.size, 2);
    label->renderInContext(blank.context());
    EXPECT_EQ(blank.makeImage()->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2).a, 0);
}

TEST_F(HVPieChartTest, SelectionChangesFollowTheTable) {
    const auto chart = load({1, 1, 1, 1});
    env_.runFor(1);
    struct Step {
        // -1 stands for no slice. `selected` is the index the chart must hold after the step.
        long from, to;
        Calls calls;
        long selected;
    };
    // The steps share one chart, and the index left by one is the state the next starts from, so
    // they cannot be reordered freely. Naming the selected slice again deselects it, and a move
    // from 2 to 1 finishes the deselection before the selection begins. Index 7 lies outside the
    // four slices and is not reported.
    const Step steps[] = {
        {-1, -1, {}, -1},
        {-1, 2, {"willSelect 2", "didSelect 2"}, 2},
        {2, 2, {"willDeselect 2", "didDeselect 2"}, -1},
        {-1, 2, {"willSelect 2", "didSelect 2"}, 2},
        {2, 1, {"willDeselect 2", "didDeselect 2", "willSelect 1", "didSelect 1"}, 1},
        {1, -1, {"willDeselect 1", "didDeselect 1"}, 1},  // outside every slice: the index stays
        {1, -1, {"willDeselect 1", "didDeselect 1"}, 1},  // and the report repeats
        {7, 7, {}, 1},
    };
    for (const auto& step : steps) {
        source_->calls.clear();
        chart->notifyDelegateOfSelectionChangeFrom(step.from, step.to);
        EXPECT_EQ(source_->calls, step.calls) << step.from << " -> " << step.to;
        EXPECT_EQ(chart->selectedIndex(), step.selected) << step.from << " -> " << step.to;
    }
}

TEST_F(HVPieChartTest, ABulgedSliceIsHitAtItsOwnPlace) {
    // Two equal slices from angle 0 put slice 0 between 0 and pi. Its middle angle is pi / 2, so
    // selecting it shifts it along y only.
    const auto chart = load({1, 1}, 0);
    env_.runFor(1);
    chart->setSliceSelectedAtIndex(0);
    const auto& slice = *chart->slices()[0];
    EXPECT_TRUE(slice.isSelected);
    EXPECT_NEAR(slice.position().y, chart->selectedSliceOffsetRadius, 1e-9);  // along the middle angle, pi / 2
    const kit::Point centre = chart->pieCenter();
    EXPECT_EQ(chart->getCurrentSelectedOnTouch({centre.x, centre.y + 5}), 0);
    EXPECT_EQ(slice.lineWidth(), chart->selectedSliceStroke);
    // The radius is 200 / 2 - 10 = 90, so a point 500 to the side misses both slices.
    EXPECT_EQ(chart->getCurrentSelectedOnTouch({centre.x + 500, centre.y}), -1);
    chart->setSliceSelectedAtIndex(9);  // no such slice: nothing happens
    chart->setSliceDeselectedAtIndex(0);
    EXPECT_FALSE(slice.isSelected);
    // The shift is the layer's position alone, so deselecting brings it back to the origin.
    EXPECT_EQ(slice.position(), (kit::Point{0, 0}));
}

}  // namespace
