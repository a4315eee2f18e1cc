/*
 * Setters store what a path is filled and stroked with, and drawInContext paints it. Path, fill
 * rule, cap, join and dash pattern are plain members that request a redraw themselves when they
 * differ from the stored value. The other properties hold a model and a presented value and go
 * through updateModel with their key; drawing and extent read the presented one, so they follow a
 * running animation. The extent has to cover whatever drawInContext strokes, so the two must
 * change together.
 */
#include "platform/layers/ShapeLayer.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace kit {

void ShapeLayer::setPath(Path path) {
    if (path_ != path) {
        path_ = std::move(path);
        setNeedsDisplay();
    }
}

void ShapeLayer::setFillColor(const Color& color) { updateModel("fillColor", fillColor_, color); }

void ShapeLayer::setFillRule(FillRule rule) {
    if (fillRule_ != rule) {
        fillRule_ = rule;
        setNeedsDisplay();
    }
}

void ShapeLayer::setStrokeColor(const Color& color) { updateModel("strokeColor", strokeColor_, color); }

void ShapeLayer::setLineWidth(double width) {
    // NaN and infinity are dropped and the old width stays. A negative width is stored, but
    // drawInContext strokes nothing for it.
    if (std::isfinite(width)) {
        updateModel("lineWidth", lineWidth_, width);
    }
}

void ShapeLayer::setLineCap(LineCap cap) {
    if (lineCap_ != cap) {
        lineCap_ = cap;
        setNeedsDisplay();
    }
}

void ShapeLayer::setLineJoin(LineJoin join) {
    if (lineJoin_ != join) {
        lineJoin_ = join;
        setNeedsDisplay();
    }
}

void ShapeLayer::setMiterLimit(double limit) {
    if (std::isfinite(limit)) {
        updateModel("miterLimit", miterLimit_, limit);
    }
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern) {
    if (lineDashPattern_ != pattern) {
        lineDashPattern_ = std::move(pattern);
        setNeedsDisplay();
    }
}

void ShapeLayer::setLineDashPhase(double phase) {
    if (std::isfinite(phase)) {
        updateModel("lineDashPhase", lineDashPhase_, phase);
    }
}

void ShapeLayer::setStrokeStart(double start) {
    if (std::isfinite(start)) {
        updateModel("strokeStart", strokeStart_, start);
    }
}

void ShapeLayer::setStrokeEnd(double end) {
    if (std::isfinite(end)) {
        updateModel("strokeEnd", strokeEnd_, end);
    }
}

void ShapeLayer::drawInContext(GraphicsContext& context, const Rect& dirty) {
    // The base layer draws first, so the shape lands on top of it; an empty path still gets that
    // part.
    Layer::drawInContext(context, dirty);
    if (path_.isEmpty()) {
        return;
    }
    const Color& fill = fillColor_.presented();
    if (!fill.isClear()) {
        context.setFillColor(fill);
        context.fillPath(path_, fillRule_);
    }
    const Color& stroke = strokeColor_.presented();
    const double width = lineWidth_.presented();
    // The setters accept any finite number, so the range is enforced here: 0.25 to 1.5 strokes the
    // last three quarters of the path.
    const double start = std::clamp(strokeStart_.presented(), 0.0, 1.0);
    const double end = std::clamp(strokeEnd_.presented(), 0.0, 1.0);
    // Written as a negation so that a NaN width also ends the drawing here. An empty or reversed
    // range, such as 0.6 to 0.4, strokes nothing.
    if (stroke.isClear() || !(width > 0) || start >= end) {
        return;
    }
    StrokeStyle style;
    style.lineWidth = width;
    style.lineCap = lineCap_;
    style.lineJoin = lineJoin_;
    style.miterLimit = miterLimit_.presented();
    style.dashPattern = lineDashPattern_;
    style.dashPhase = lineDashPhase_.presented();
    context.setStrokeStyle(style);
    context.setStrokeColor(stroke);
    // The full range strokes the stored path directly, without building a trimmed one.
    if (start > 0 || end < 1) {
        context.strokePath(path_.trimmed(start, end));
    } else {
        context.strokePath(path_);
    }
}

Rect ShapeLayer::presentedContentExtent() const {
    Rect extent = Layer::presentedContentExtent();
    if (path_.isEmpty()) {
        return extent;
    }
    // The stroke reaches half its width out, further at miter joins and square caps; one more
    // point covers antialiasing.
    double reach = 1;
    if (!strokeColor_.presented().isClear() && lineWidth_.presented() > 0) {
        // A miter limit below 1 counts as 1, so the reach is at least half the width. Width 4 with
        // limit 10 gives 1 + 2 × 10 = 21.
        const double spike = lineJoin_ == LineJoin::Miter ? std::max(miterLimit_.presented(), 1.0) : 1.0;
        // The corner of a square cap lies half the width out and half the width sideways, hence
        // the square root of 2. Width 4 with round joins gives about 3.8.
        reach += lineWidth_.presented() / 2 * std::max(spike, std::sqrt(2.0));
    }
    // Negative insets grow the box. The whole path counts even when strokeStart and strokeEnd show
    // only part of it.
    return extent.unionWith(path_.boundingBox().insetBy(-reach, -reach));
}

AnimatablePropertyBase* ShapeLayer::animatableProperty(std::string_view key) {
    // These keys must match the ones the setters pass to updateModel; other keys are left to the
    // base layer.
    if (key == "fillColor") return &fillColor_;
    if (key == "strokeColor") return &strokeColor_;
    if (key == "lineWidth") return &lineWidth_;
    if (key == "miterLimit") return &miterLimit_;
    if (key == "lineDashPhase") return &lineDashPhase_;
    if (key == "strokeStart") return &strokeStart_;
    if (key == "strokeEnd") return &strokeEnd_;
    return Layer::animatableProperty(key);
}

}  // namespace kit
