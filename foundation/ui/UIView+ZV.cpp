/*
 * Reads and writes single parts of a view's geometry, and draws a view into an image. The setters
 * read the current frame or centre, change one part and write the whole value back through
 * setFrame or setCenter. The snapshot fills a bitmap with black, renders the view's layer over it
 * and hands out the image.
 */
#include "foundation/ui/UIView+ZV.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/layers/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <utility>

namespace ZV {

double x(const kit::View& view) { return view.frame().origin.x; }
double y(const kit::View& view) { return view.frame().origin.y; }
double width(const kit::View& view) { return view.frame().size.width; }
double height(const kit::View& view) { return view.frame().size.height; }
kit::Size size(const kit::View& view) { return view.frame().size; }
kit::Point origin(const kit::View& view) { return view.frame().origin; }
double centerX(const kit::View& view) { return view.center().x; }
double centerY(const kit::View& view) { return view.center().y; }

void setX(kit::View& view, double x) {
    auto frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void setY(kit::View& view, double y) {
    auto frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

// The origin stays put, so the right edge moves: at x 10, going from width 50 to 80 shifts it from
// 60 to 90.
void setWidth(kit::View& view, double width) {
    auto frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void setHeight(kit::View& view, double height) {
    auto frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

void setSize(kit::View& view, kit::Size size) {
    auto frame = view.frame();
    frame.size = size;
    view.setFrame(frame);
}

void setOrigin(kit::View& view, kit::Point origin) {
    auto frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}

// Writes the centre rather than the frame, so no size is involved.
void setCenterX(kit::View& view, double centerX) {
    auto center = view.center();
    center.x = centerX;
    view.setCenter(center);
}

void setCenterY(kit::View& view, double centerY) {
    auto center = view.center();
    center.y = centerY;
    view.setCenter(center);
}

kit::ImagePtr snapshot(kit::View& view) {
    const kit::Rect bounds = view.bounds();
    kit::BitmapContext bitmap(bounds.size, kit::Screen::mainScreen().scale());
    if (!bitmap.isValid()) return nullptr;
    auto& context = bitmap.context();
    // The cast gives null for views that are not tables, and those are drawn unshifted. For a
    // table scrolled to 200, content at y 200 is moved to 0, the top of the image.
    if (const auto* table = dynamic_cast<const kit::TableView*>(&view)) {
        context.translate(0, -table->contentOffset().y);
    }
    // A fresh context fills with black, so transparent parts of the view come out black.
    context.setFillColor(kit::Color::black());
    // Has to precede the layer, or the black would cover it.
    context.fillRect(bounds);
    kit::Renderer(context).renderLayer(view.layer());
    // Taken last, as the bitmap is given up here and its context must not be drawn to afterwards.
    return std::move(bitmap).takeImage();
}

}  // namespace ZV
