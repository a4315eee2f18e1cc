#include "platform/layers/OpaqueCover.h"

#include "platform/graphics/RectCoverage.h"
#include "platform/layers/Layer.h"

#include <cmath>
#include <vector>

namespace kit {

namespace {

bool isAxisAligned(const AffineTransform& t) {
    return (t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0);
}

// The whole device pixels inside the rectangle: those its fill paints over entirely (at an edge
// between two pixels' worth of fills, each paints a part and what is below shows through).
Rect wholePixelsWithin(const Rect& rect) {
    const double left = std::ceil(rect.minX());
    const double top = std::ceil(rect.minY());
    const double right = std::floor(rect.maxX());
    const double bottom = std::floor(rect.maxY());
    return right > left && bottom > top ? Rect{left, top, right - left, bottom - top} : Rect::null();
}

// The whole device pixels that the rectangle touches.
Rect wholePixelsAround(const Rect& rect) {
    const double left = std::floor(rect.minX());
    const double top = std::floor(rect.minY());
    return {left, top, std::ceil(rect.maxX()) - left, std::ceil(rect.maxY()) - top};
}

// The opaque backgrounds of the layer and its subtree that meet `area`, cut to it and to the
// masking bounds above them (`clip`).
void gatherOpaqueBackgrounds(const Layer& layer, const AffineTransform& toDevice, const Rect& clip, int& budget,
                             std::vector<Rect>& out) {
    if (--budget < 0 || layer.isHidden() || layer.presentedOpacity() < 1 || !isAxisAligned(toDevice)) {
        return;
    }
    const Rect bounds = toDevice.apply(layer.presentedBounds().standardized()).intersection(clip);
    const bool rounded = layer.presentedCornerRadius() > 0;
    if (!rounded && layer.presentedBackgroundColor().a >= 1) {
        if (const Rect whole = wholePixelsWithin(bounds); !whole.isNull()) {
            out.push_back(whole);
        }
    }
    if (layer.masksToBounds() && (rounded || bounds.isEmpty())) {
        return;
    }
    const Rect inner = layer.masksToBounds() ? bounds : clip;
    for (const auto& sublayer : layer.sublayers()) {
        gatherOpaqueBackgrounds(*sublayer, sublayer->presentedTransformToSuperlayer().concat(toDevice), inner, budget,
                                out);
    }
}

}  // namespace

bool OpaqueCover::hides(const Layer& layer, const AffineTransform& toDevice, const Rect& area, int layerBudget) {
    if (area.isEmpty() || !std::isfinite(area.minX()) || !std::isfinite(area.minY()) ||
        !std::isfinite(area.maxX()) || !std::isfinite(area.maxY())) {
        return false;
    }
    const Rect target = wholePixelsAround(area.standardized());
    if (!isAxisAligned(toDevice) || !toDevice.apply(layer.presentedBounds().standardized()).contains(target)) {
        return false;
    }
    std::vector<Rect> opaque;
    gatherOpaqueBackgrounds(layer, toDevice, target, layerBudget, opaque);
    return rectanglesCover(target, opaque, 64);
}

}  // namespace kit
