// The data-trends charts, frame by frame:
//   traffic chart frame  one frame (1/60 s of the manual clock, then the compositor's drawing of
//                        the changed parts at scale 2) of the traffic chart in its scroller, 90
//                        days, the newest end in view, while its line grows and the selected
//                        day's marker cycles;
//   bare Cairo           the floor: the same visible shapes drawn straight with Cairo each frame
//                        (background, seven lines, the gradient under the line, the dashed line up
//                        to the same share of its length, the scroll line and the marker);
//   BM_PieFrame          the pie's per-frame wedge rebuild for 8 slices in mid-sweep.
// The two frames are measured in interleaved rounds (PairedRatio) on the thread's CPU time, which
// does all of the work. Goals: the chart frame at most 1.3 times the bare one; the pie's rebuild
// well under 1 ms.

#include "insight/HVPieChart.h"
#include "insight/ZVLineChart.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include "bench/PairedRatio.h"
#include "bench/PerIterationReporter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr int kDays = 90;

// Ninety days of page views ending on 2026-01-01, as the data-trends screen hands them over.
class TrafficSource : public KRChartDataSource {
public:
    TrafficSource() {
        for (int i = 0; i < kDays; ++i) {
            const int day = i + 1;
            display.push_back(day <= 31 ? "2025-10-" + two(day) : day <= 61 ? "2025-11-" + two(day - 31)
                                                            : day <= 89   ? "2025-12-" + two(day - 61)
                                                                          : "2026-01-01");
        }
        reset();
    }
    void reset() {
        dates = display;
        series = {{}, {}};
        for (int i = 0; i < kDays; ++i) {
            const double total = 3000 + 800 * std::sin(i / 6.0) + 13 * (i % 7);
            series[0].push_back(std::to_string(static_cast<int>(total)));
            series[1].push_back(std::to_string(static_cast<int>(total * 0.6)));
        }
    }
    std::vector<std::string>& KRChart_xLableArray(ZVLineChart&) override { return dates; }
    std::vector<std::vector<std::string>>& KRChart_yValueArray(ZVLineChart&) override { return series; }
    std::optional<std::vector<kit::Color>> KRChart_ColorArray(ZVLineChart&) override {
        return std::vector<kit::Color>{kit::Color{68 / 255.0, 192 / 255.0, 254 / 255.0, 1}};
    }
    std::optional<KRChartRange> KRChartChooseRangeInLineChart(ZVLineChart&) override { return KRChartRange{4000, 2000}; }
    std::optional<bool> KRChartShowHorizonLineAtIndex(ZVLineChart&, int) override { return true; }
    std::optional<bool> showPoint() override { return true; }

    std::vector<std::string> display;
    std::vector<std::string> dates;
    std::vector<std::vector<std::string>> series;

private:
    static std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
};

// The chart in a 375 x 667 window, redrawn by a compositor at scale 2.
class ChartScreen {
public:
    ChartScreen() {
        window_->setBackgroundColor(kit::Color::black());
        scroller_->setContentSize({13 * kWidth, kHeight});
        window_->addSubview(scroller_);
        background_ = kit::Image::named("background");
        window_->layer().setContents(background_);
    }

    // A new chart whose line starts to grow, with its newest day selected and animating.
    void start() {
        if (chart_) chart_->removeFromSuperview();
        source_->reset();
        chart_ = ZVLineChart::initwithKRChartDataFrame({0, 50, 13 * kWidth, kHeight - 337}, source_);
        chart_->setUnitString("单位(人)");
        chart_->setXDisLabels(source_->display);
        chart_->showInView(*scroller_);
        scroller_->setContentOffset({12 * kWidth, 0});
        chart_->showDefaultPoint(chart_->imgArr().back());
        compositor_.renderFrame();
    }

    void frames(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            env.clock().advance(kit::seconds(1.0 / 60));
            env.runUntilIdle();
            compositor_.renderFrame();
        }
    }

    // The visible shapes of the same chart, drawn straight with Cairo: what a frame costs bare.
    void bareFrames(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            share_ = std::fmod(share_ + 1.0 / 120, 1.0);
            drawBare(share_);
        }
    }

    zova::test::TestRuntime env;

private:
    void drawBare(double share) {
        cairo_t* cr = cairo_create(bare_);
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        if (background_) {
            cairo_save(cr);
            cairo_scale(cr, 1 / background_->scale(), 1 / background_->scale());
            cairo_set_source_surface(cr, background_->surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        const double h = kHeight - 337;
        const double step6 = (h - 80) / 6;
        const double k = (13 * kWidth - 100) / kDays;
        const double offset = 12 * kWidth;
        cairo_translate(cr, -offset, 50);
        cairo_set_line_width(cr, 1);
        for (int i = 0; i <= 6; ++i) {
            cairo_set_source_rgba(cr, 0.23, 0.76, 1, i == 0 || i == 6 ? 1 : 0.2);
            cairo_move_to(cr, offset, 40 + i * step6);
            cairo_line_to(cr, offset + kWidth, 40 + i * step6);
            cairo_stroke(cr);
        }
        // The days in view, with one on either side.
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < kDays; ++i) {
            const double x = 100 + i * k;
            if (x < offset - k || x > offset + kWidth + k) continue;
            const double v = std::stod(source_->series[0][static_cast<std::size_t>(i)]);
            points.emplace_back(x, 40 + step6 + 5 * step6 - 5 * step6 * (v - 2000) / 2000);
        }
        cairo_save(cr);
        cairo_move_to(cr, points.front().first, h);
        for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
        cairo_line_to(cr, points.back().first, h);
        cairo_close_path(cr);
        cairo_clip(cr);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(gradient, 0, 68 / 255.0, 192 / 255.0, 254 / 255.0, 0.6);
        cairo_pattern_add_color_stop_rgba(gradient, 1, 68 / 255.0, 192 / 255.0, 254 / 255.0, 0);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        cairo_restore(cr);
        const double dashes[] = {4, 2};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        cairo_set_source_rgb(cr, 68 / 255.0, 192 / 255.0, 254 / 255.0);
        const auto shown = static_cast<std::size_t>(share * static_cast<double>(points.size()));
        for (std::size_t i = 1; i < points.size() && i <= shown; ++i) {
            cairo_move_to(cr, points[i - 1].first, points[i - 1].second);
            cairo_line_to(cr, points[i].first, points[i].second);
        }
        cairo_stroke(cr);
        const auto& last = points.back();
        cairo_rectangle(cr, last.first - 3, 40, 7, h - 80);
        cairo_set_source_rgba(cr, 0.25, 0.71, 0.94, 0.8);
        cairo_fill(cr);
        cairo_arc(cr, last.first, last.second, 11, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(bare_);
    }

    std::shared_ptr<TrafficSource> source_ = std::make_shared<TrafficSource>();
    std::shared_ptr<kit::Window> window_ = std::make_shared<kit::Window>(kit::Rect{0, 0, kWidth, kHeight});
    std::shared_ptr<kit::ScrollView> scroller_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, kWidth, kHeight});
    std::shared_ptr<ZVLineChart> chart_;
    kit::ImagePtr background_;
    kit::Compositor compositor_{window_->layerPtr(), {kWidth, kHeight}, kScale};
    cairo_surface_t* bare_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                        static_cast<int>(kHeight * kScale));
    double share_ = 0;
};

class EightSlices : public HVPieChartDataSource {
public:
    std::size_t numberOfSlicesInPieChart(HVPieChart&) override { return 8; }
    double pieChartValueForSliceAtIndex(HVPieChart&, std::size_t index) override { return 10.0 + 7.0 * index; }
};

void BM_PieFrame(benchmark::State& state) {
    zova::test::TestRuntime env;
    const auto source = std::make_shared<EightSlices>();
    const auto host = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
    const auto pie = std::make_shared<HVPieChart>(kit::Rect{0, 0, 187.5, 617});
    pie->setDataSource(source);
    host->addSubview(pie);
    pie->animationSpeed = 1e6;  // a sweep that lasts the whole run
    pie->reloadData();
    env.clock().advance(kit::seconds(3e5));
    for (auto _ : state) {
        pie->updateTimerFired();
    }
}
BENCHMARK(BM_PieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
    benchmark::Initialize(&argc, argv);
    PerIterationReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.perIteration;
    ChartScreen screen;
    PairedRatio::Options options;
    options.rounds = 61;
    const auto result = PairedRatio(options).measure(
        {[&screen](std::int64_t n) { screen.frames(n); }, [&screen] { screen.start(); }},
        {[&screen](std::int64_t n) { screen.bareFrames(n); }});
    std::printf("traffic chart frame while its line grows: %.3f ms; the same shapes with bare Cairo: %.3f ms\n",
                result.variantSeconds * 1e3, result.baselineSeconds * 1e3);
    std::printf("ratio %s (goal: at most 1.3): %s\n", result.withSpread(2).c_str(), result.verdict(1.3));
    if (const auto pie = t.find("BM_PieFrame"); pie != t.end()) {
        std::printf("pie wedges rebuilt for 8 slices: %.2f us a frame (goal: well under 1 ms)\n", pie->second * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
