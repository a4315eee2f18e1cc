/*
 * Paints a linear gradient over the layer's other drawing: the colour and location setters ask for
 * a redraw when the list differs, the two points go through updateModel as animatable values, and
 * drawInContext reads their presented state.
 */
#include "platform/layers/GradientLayer.h"

#include "platform/graphics/Gradient.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace kit {

void GradientLayer::setColors(std::vector<Color> colors) {
    if (colors_ != colors) {
        colors_ = std::move(colors);
        setNeedsDisplay();
    }
}

void GradientLayer::setLocations(std::vector<double> locations) {
    if (locations_ != locations) {
        locations_ = std::move(locations);
        setNeedsDisplay();
    }
}

void GradientLayer::setStartPoint(Point point) {
    if (std::isfinite(point.x) && std::isfinite(point.y)) {
        updateModel("startPoint", startPoint_, point);
    }
}

void GradientLayer::setEndPoint(Point point) {
    if (std::isfinite(point.x) && std::isfinite(point.y)) {
        updateModel("endPoint", endPoint_, point);
    }
}

void GradientLayer::drawInContext(GraphicsContext& context, const Rect& dirty) {
    // The base draws first, so a delegate's drawing lies under the gradient.
    Layer::drawInContext(context, dirty);
    const Rect bounds = presentedBounds().standardized();
    if (colors_.empty() || bounds.isEmpty()) {
        return;
    }
    // In bounds (10, 20, 200, 100) the unit point (0.5, 1) becomes (110, 120).
    const auto place = [&bounds](Point unit) {
        return Point{bounds.origin.x + unit.x * bounds.size.width, bounds.origin.y + unit.y * bounds.size.height};
    };
    context.save();
    // The end colours run on past both points, so without this clip they would paint outside the
    // bounds.
    context.clipToRect(bounds);
    context.drawLinearGradient(Gradient{colors_, locations_}, place(startPoint_.presented()),
                               place(endPoint_.presented()), true, true);
    context.restore();
}

AnimatablePropertyBase* GradientLayer::animatableProperty(std::string_view key) {
    if (key == "startPoint") return &startPoint_;
    if (key == "endPoint") return &endPoint_;
    return Layer::animatableProperty(key);
}

}  // namespace kit
