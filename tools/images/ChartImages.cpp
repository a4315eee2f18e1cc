// The images of the data-trends charts: the buttons that turn a chart to landscape and back, the
// selection line and the markers of the two series.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace images {
namespace {

using namespace palette;
constexpr double kPi = std::numbers::pi;

// The rotate buttons: a phone in the orientation the chart is in, and a curved arrow turning it
// towards the other one, in a ring.
void drawRotateButton(kit::GraphicsContext& context, kit::Size size, bool toLandscape) {
    const kit::Point center{size.width / 2, size.height / 2};
    const double radius = std::min(size.width, size.height) / 2 - 1;
    fillCircle(context, center, radius, kNavy.withAlpha(0.85));
    strokeCircle(context, center, radius, 1.2, kAccent);

    const kit::Size phone = toLandscape ? kit::Size{9, 14} : kit::Size{14, 9};
    const kit::Rect body{center.x - phone.width / 2, center.y - phone.height / 2 + 1.5, phone.width, phone.height};
    context.setStrokeColor(kAccent);
    context.setLineWidth(1.5);
    context.strokePath(kit::Path::roundedRect(body, 2));
    const kit::Point button = toLandscape ? kit::Point{body.midX(), body.maxY() - 2} : kit::Point{body.maxX() - 2, body.midY()};
    fillCircle(context, button, 0.9, kAccent);

    // The arrow over the top of the phone, pointing the way the phone turns.
    const double arc = radius - 4.5;
    const double start = -kPi * 0.85, end = -kPi * 0.2;
    kit::Path path;
    path.addArc(center, arc, toLandscape ? start : end, toLandscape ? end : start, toLandscape);
    context.setLineCap(kit::LineCap::Round);
    context.strokePath(path);
    const double at = toLandscape ? end : start;
    const kit::Point tip{center.x + arc * std::cos(at), center.y + arc * std::sin(at)};
    const double along = at + (toLandscape ? kPi / 2 : -kPi / 2);  // the direction of travel
    kit::Path head;
    head.moveTo({tip.x + 4 * std::cos(along), tip.y + 4 * std::sin(along)});
    head.lineTo({tip.x + 3 * std::cos(at), tip.y + 3 * std::sin(at)});
    head.lineTo({tip.x - 3 * std::cos(at), tip.y - 3 * std::sin(at)});
    head.closeSubpath();
    context.setFillColor(kAccent);
    context.fillPath(head);
}

// The vertical line of the selected day: a thin bright line in a soft glow, fading out at both
// ends. Stretched over the chart's height.
void drawScrollLine(kit::GraphicsContext& context, kit::Size size) {
    const double x = size.width / 2;
    const kit::Color line = hex(0x41B6F0);
    cairo_t* cr = context.cairo();
    cairo_push_group(cr);
    context.setFillColor(line.withAlpha(0.25));
    context.fillRect({x - 3, 0, 6, size.height});
    context.setFillColor(line);
    context.fillRect({x - 0.75, 0, 1.5, size.height});
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, size.height);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.15, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0.85, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_save(cr);
    cairo_set_source(cr, drawn);
    cairo_mask(cr, fade);
    cairo_restore(cr);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(drawn);
}

// A marker of a series: frame 1 (also the still image) is the dot ringed in white; frames 2 and 3
// add a ring spreading out from it, so that the three in turn pulse.
void drawMarker(kit::GraphicsContext& context, kit::Size size, const kit::Color& color, int frame) {
    const kit::Point center{size.width / 2, size.height / 2};
    if (frame == 2) {
        fillCircle(context, center, 8, color.withAlpha(0.3));
        strokeCircle(context, center, 8, 1.2, color.withAlpha(0.8));
    } else if (frame == 3) {
        fillCircle(context, center, 10.5, color.withAlpha(0.15));
        strokeCircle(context, center, 10.2, 1, color.withAlpha(0.45));
        strokeCircle(context, center, 7.5, 1, color.withAlpha(0.7));
    }
    fillCircle(context, center, 5.5, kit::Color::white());
    fillCircle(context, center, 4, color);
}

}  // namespace

void addChartImages(Recipes& recipes, const IconFont&) {
    recipes.push_back({"chart-Landscpe", {30, 31}, [](kit::GraphicsContext& context, kit::Size size) {
                           drawRotateButton(context, size, true);
                       }});
    recipes.push_back({"chart-Portrait", {30, 30}, [](kit::GraphicsContext& context, kit::Size size) {
                           drawRotateButton(context, size, false);
                       }});
    recipes.push_back({"chart-ScrollLine", {7, 200}, drawScrollLine});
    const struct {
        const char* series;
        kit::Color color;
    } series[] = {{"point_normal", kAccent}, {"point_vip", kMember}};
    for (const auto& one : series) {
        for (int frame = 1; frame <= 3; ++frame) {
            const kit::Color color = one.color;
            recipes.push_back({one.series + std::to_string(frame), {22, 22},
                               [color, frame](kit::GraphicsContext& context, kit::Size size) {
                                   drawMarker(context, size, color, frame);
                               }});
        }
    }
}

}  // namespace images
