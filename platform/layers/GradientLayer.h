#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerDelegate.h"

#include <vector>

namespace kit {

// A layer that fills its bounds with a linear gradient. The start and end points are in the unit
// space of the bounds ((0, 0) top left, (1, 1) bottom right; by default top centre to bottom
// centre); the end colours continue beyond them. Locations run from 0 to 1, one per colour;
// without them the colours are spread evenly. Animatable keys besides the layer's: "startPoint",
// "endPoint".
class GradientLayer : public Layer {
public:
    GradientLayer() = default;

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return startPoint_.model(); }
    void setStartPoint(Point point);
    Point endPoint() const { return endPoint_.model(); }
    void setEndPoint(Point point);

    void drawInContext(GraphicsContext& context, const Rect& dirty) override;
    int drawingPaints() const override { return LayerDelegate::kManyPaints; }

protected:
    AnimatablePropertyBase* animatableProperty(std::string_view key) override;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    AnimatableProperty<Point> startPoint_{Point{0.5, 0}};
    AnimatableProperty<Point> endPoint_{Point{0.5, 1}};
};

}  // namespace kit
