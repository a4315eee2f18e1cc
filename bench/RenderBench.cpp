// Frame times of the renderer on the reference screen (the "list" test scene: a 12-row list of
// Chinese and Latin text with icons, a dashed line chart of 90 points over a gradient fill and a
// pie of 8 slices; 375 x 667 points at scale 2):
//   full frame        the whole screen drawn through views, layers and the compositor;
//   bare Cairo frame  the same primitives drawn straight with Cairo (text with Pango);
//   one label change  one label's text changed, then the frame that shows it.
// It prints the full frame against bare Cairo (goal: at most 1.3 times) and the label change
// against the full frame (goal: under a quarter), each pair measured in interleaved rounds
// (PairedRatio) on the CPU time of the drawing thread, which does all of the work, the ratio the median of the rounds' ratios with its spread.

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "tests/support/Scenes.h"

#include "bench/PairedRatio.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using namespace zova::test;

constexpr kit::Size kScreen{375, 667};
constexpr double kScale = 2;

kit::TextStyle textStyle(double size, kit::Color color, kit::TextAlignment alignment, bool bold = false) {
    kit::TextStyle style;
    style.font = bold ? kit::Font::boldSystemFont(size) : kit::Font::systemFont(size);
    style.color = color;
    style.alignment = alignment;
    return style;
}

void text(kit::GraphicsContext& context, const std::string& s, const kit::TextStyle& style, const kit::Rect& box) {
    const kit::TextLayout layout(s, style, box.size.width, box.size.height);
    layout.draw(context, {box.origin.x, box.origin.y + (box.size.height - layout.size().height) / 2});
}

void fill(cairo_t* cr, const kit::Rect& r, const kit::Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(cr);
}

// The reference screen drawn directly: what the view tree draws, without the tree.
void drawBare(kit::GraphicsContext& context, const std::vector<kit::ImagePtr>& icons) {
    using namespace listLayout;
    cairo_t* cr = context.cairo();
    fill(cr, {0, 0, kScreen.width, kScreen.height}, kit::Color::white());
    fill(cr, {0, 0, 375, kBarHeight}, kBarColor);
    text(context, "数据趋势 Trends", textStyle(17, kit::Color::white(), kit::TextAlignment::Center, true), {0, 20, 375, 44});

    const auto& rows = sceneRows();
    const auto title = textStyle(15, kit::Color::withWhite(0.13), kit::TextAlignment::Left);
    const auto detail = textStyle(13, kit::Color::withWhite(0.45), kit::TextAlignment::Right);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = kBarHeight + kRowHeight * static_cast<double>(i);
        fill(cr, {0, y, 375, kRowHeight}, kit::Color::white());
        const kit::Image& icon = *icons[i];
        cairo_save(cr);
        cairo_translate(cr, 12, y + (kRowHeight - kIconSize) / 2);
        cairo_scale(cr, kIconSize / icon.pixelWidth(), kIconSize / icon.pixelHeight());
        cairo_set_source_surface(cr, icon.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        text(context, rows[i].title, title, {46, y, 190, kRowHeight});
        text(context, rows[i].detail, detail, {230, y, 133, kRowHeight});
        fill(cr, {46, y + kRowHeight - 0.5, 329, 0.5}, kit::Color::withWhite(0.85));
    }

    // The chart.
    fill(cr, kChart, kit::Color::white());
    const kit::Rect plot = kChart.insetBy(kChartInset, kChartInset);
    const auto& values = sceneChartValues();
    double low = values.front();
    double high = values.front();
    for (double v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    cairo_new_path(cr);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = plot.minX() + plot.width() * static_cast<double>(i) / static_cast<double>(values.size() - 1);
        const double y = plot.maxY() - (values[i] - low) / (high - low) * plot.height();
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_path_t* line = cairo_copy_path(cr);
    cairo_line_to(cr, plot.maxX(), plot.maxY());
    cairo_line_to(cr, plot.minX(), plot.maxY());
    cairo_close_path(cr);
    const kit::Color c = kChartColor;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, plot.minY(), 0, plot.maxY());
    cairo_pattern_add_color_stop_rgba(gradient, 0, c.r, c.g, c.b, 0.45);
    cairo_pattern_add_color_stop_rgba(gradient, 1, c.r, c.g, c.b, 0.05);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_append_path(cr, line);
    cairo_path_destroy(line);
    const double dashes[] = {4, 2};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 1);
    cairo_move_to(cr, plot.minX(), plot.maxY() + 0.5);
    cairo_line_to(cr, plot.maxX(), plot.maxY() + 0.5);
    cairo_stroke(cr);

    // The pie.
    const kit::Point center{kPie.midX(), kPie.midY()};
    const auto& slices = scenePieValues();
    double total = 0;
    for (double v : slices) total += v;
    double angle = -std::numbers::pi / 2;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const double sweep = slices[i] / total * 2 * std::numbers::pi;
        cairo_move_to(cr, center.x, center.y);
        cairo_arc(cr, center.x, center.y, kPieRadius, angle, angle + sweep);
        cairo_close_path(cr);
        const kit::Color& sc = scenePieColors()[i];
        cairo_set_source_rgba(cr, sc.r, sc.g, sc.b, sc.a);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_stroke(cr);
        angle += sweep;
    }
}

// The reference screen through the view tree, on its own compositor, drawn once.
class ViewTreeScreen {
public:
    ViewTreeScreen()
        : scene_(makeScene("list")),
          compositor_(std::make_unique<kit::Compositor>(scene_.window->layerPtr(), kScreen, kScale)) {
        compositor_->renderFrame();
    }

    PairedRatio::Work fullFrame() {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                compositor_->setNeedsFullRedraw();
                benchmark::DoNotOptimize(compositor_->renderFrame());
            }
        }};
    }

    PairedRatio::Work oneLabelChange() {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                scene_.changingLabel->setText(std::to_string(++count_) + " 次");
                benchmark::DoNotOptimize(compositor_->renderFrame());
            }
        }};
    }

private:
    Scene scene_;
    std::unique_ptr<kit::Compositor> compositor_;
    int count_ = 12408;
};

// The reference screen drawn straight into a bitmap of its own.
class BareScreen {
public:
    BareScreen() : bitmap_(kScreen, kScale) {
        for (const auto& row : sceneRows()) icons_.push_back(sceneIcon(row.color));
    }

    PairedRatio::Work frame() {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                drawBare(bitmap_.context(), icons_);
                cairo_surface_flush(cairo_get_target(bitmap_.context().cairo()));
            }
        }};
    }

private:
    std::vector<kit::ImagePtr> icons_;
    kit::BitmapContext bitmap_;
};

}  // namespace

int main() {
    loadSceneFonts(ZOVA_SOURCE_DIR);
    ViewTreeScreen tree;
    BareScreen bare;
    const PairedRatio pairs;
    const auto full = pairs.measure(tree.fullFrame(), bare.frame());
    std::printf("full frame %.2f ms, bare Cairo %.2f ms: %s times (goal: at most 1.3) %s\n", full.variantSeconds * 1e3,
                full.baselineSeconds * 1e3, full.withSpread(2).c_str(), full.verdict(1.3));
    const auto label = pairs.measure(tree.oneLabelChange(), tree.fullFrame());
    std::printf("one label changed %.3f ms: %s of the full frame (goal: under 0.25) %s\n", label.variantSeconds * 1e3,
                label.withSpread().c_str(), label.verdict(0.25));
    return 0;
}
