#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/StrokeStyle.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerDelegate.h"

#include <vector>

namespace kit {

// A layer that draws a path: filled (black by default), then stroked (not at all by default, the
// stroke colour being clear). strokeStart and strokeEnd select the part of the path's length that
// is stroked, from 0 to 1. The path is in the layer's coordinates and may reach beyond its bounds.
// Animatable keys besides the layer's: "fillColor", "strokeColor", "lineWidth", "lineDashPhase",
// "strokeStart", "strokeEnd", "miterLimit".
class ShapeLayer : public Layer {
public:
    ShapeLayer() = default;

    const Path& path() const { return path_; }
    void setPath(Path path);
    const Color& fillColor() const { return fillColor_.model(); }
    void setFillColor(const Color& color);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule);
    const Color& strokeColor() const { return strokeColor_.model(); }
    void setStrokeColor(const Color& color);
    double lineWidth() const { return lineWidth_.model(); }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return miterLimit_.model(); }
    void setMiterLimit(double limit);
    const std::vector<double>& lineDashPattern() const { return lineDashPattern_; }
    void setLineDashPattern(std::vector<double> pattern);
    double lineDashPhase() const { return lineDashPhase_.model(); }
    void setLineDashPhase(double phase);
    double strokeStart() const { return strokeStart_.model(); }
    void setStrokeStart(double start);
    double strokeEnd() const { return strokeEnd_.model(); }
    void setStrokeEnd(double end);

    const Color& presentedFillColor() const { return fillColor_.presented(); }
    const Color& presentedStrokeColor() const { return strokeColor_.presented(); }
    double presentedLineWidth() const { return lineWidth_.presented(); }
    double presentedStrokeStart() const { return strokeStart_.presented(); }
    double presentedStrokeEnd() const { return strokeEnd_.presented(); }

    void drawInContext(GraphicsContext& context, const Rect& dirty) override;
    int drawingPaints() const override { return LayerDelegate::kManyPaints; }
    Rect presentedContentExtent() const override;

protected:
    AnimatablePropertyBase* animatableProperty(std::string_view key) override;

private:
    Path path_;
    AnimatableProperty<Color> fillColor_{Color::black()};
    FillRule fillRule_ = FillRule::NonZero;
    AnimatableProperty<Color> strokeColor_{Color::clear()};
    AnimatableProperty<double> lineWidth_{1.0};
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    AnimatableProperty<double> miterLimit_{10.0};
    std::vector<double> lineDashPattern_;
    AnimatableProperty<double> lineDashPhase_{0.0};
    AnimatableProperty<double> strokeStart_{0.0};
    AnimatableProperty<double> strokeEnd_{1.0};
};

}  // namespace kit
