/*
 * Draws the circles, chevrons, glows, fades and shadows that the image recipes build on. Plain
 * shapes go through the kit context, while the radial blend and the fading stroke work on its
 * cairo_t with patterns. Stroke settings made by the circle and chevron helpers stay on the
 * context, and strokeFading draws with whatever line width its caller has set.
 */
#include "tools/images/Shapes.h"

#include <cairo.h>

namespace images {

void fillCircle(kit::GraphicsContext& context, kit::Point center, double radius, const kit::Color& color) {
    context.setFillColor(color);
    context.fillEllipse(square(center, 2 * radius));
}

void strokeCircle(kit::GraphicsContext& context, kit::Point center, double radius, double lineWidth,
                  const kit::Color& color) {
    context.setStrokeColor(color);
    context.setLineWidth(lineWidth);
    context.strokeEllipse(square(center, 2 * radius));
}

void strokeChevron(kit::GraphicsContext& context, kit::Point from, kit::Point tip, kit::Point to, double lineWidth,
                   const kit::Color& color) {
    kit::Path chevron;
    chevron.moveTo(from);
    chevron.lineTo(tip);
    chevron.lineTo(to);
    context.setStrokeColor(color);
    context.setLineWidth(lineWidth);
    context.setLineCap(kit::LineCap::Round);
    context.setLineJoin(kit::LineJoin::Round);
    context.strokePath(chevron);
}

void fillRadial(kit::GraphicsContext& context, kit::Point center, double radius, const kit::Color& inner,
                const kit::Color& outer) {
    cairo_t* cr = context.cairo();
    cairo_pattern_t* pattern = cairo_pattern_create_radial(center.x, center.y, 0, center.x, center.y, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, inner.r, inner.g, inner.b, inner.a);
    // Past the radius cairo pads with this last stop, so an outer colour of zero alpha leaves the
    // rest of the clip unchanged.
    cairo_pattern_add_color_stop_rgba(pattern, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

void strokeFading(kit::GraphicsContext& context, const kit::Path& path, const kit::Color& color, kit::Point from,
                  kit::Point to) {
    cairo_t* cr = context.cairo();
    // The whole path goes into a group first, so the fade is applied once to the finished stroke.
    cairo_push_group(cr);
    context.setStrokeColor(color);
    context.strokePath(path);
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
    // Only alpha counts in a mask; padding holds it at 1 beyond `to`.
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
    cairo_save(cr);
    cairo_set_source(cr, drawn);
    cairo_mask(cr, fade);
    cairo_restore(cr);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(drawn);
}

void softShadow(kit::GraphicsContext& context, const kit::Path& path, kit::Point offset, double spread,
                const kit::Color& color) {
    constexpr int kSteps = 4;
    for (int i = kSteps; i >= 1; --i) {
        // A stroke straddles the edge, so doubling the width reaches `grow` outside: a spread of 2
        // gives 2, 1.5, 1 and 0.5, and the overlapping passes darken inwards.
        const double grow = spread * i / kSteps;
        context.setStrokeColor({color.r, color.g, color.b, color.a / kSteps});
        context.setLineWidth(2 * grow);
        context.setLineJoin(kit::LineJoin::Round);
        context.save();
        context.translate(offset.x, offset.y);
        context.strokePath(path);
        context.setFillColor({color.r, color.g, color.b, color.a / kSteps});
        context.fillPath(path);
        context.restore();
    }
}

}  // namespace images
