#include "platform/layers/OpaqueCover.h"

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

// Whether the rectangles (whole pixels) together cover `area`.
bool coverArea(const Rect& area, const std::vector<Rect>& covers) {
    constexpr double sliver = 1e-6;
    constexpr std::size_t maxPieces = 64;
    std::vector<Rect> left{area};
    std::vector<Rect> next;
    for (const Rect& cover : covers) {
        next.clear();
        for (const Rect& piece : left) {
            const Rect common = piece.intersection(cover);
            if (common.isEmpty()) {
                next.push_back(piece);
                continue;
            }
            const Rect parts[] = {
                {piece.minX(), piece.minY(), piece.size.width, common.minY() - piece.minY()},
                {piece.minX(), common.maxY(), piece.size.width, piece.maxY() - common.maxY()},
                {piece.minX(), common.minY(), common.minX() - piece.minX(), common.size.height},
                {common.maxX(), common.minY(), piece.maxX() - common.maxX(), common.size.height},
            };
            for (const Rect& part : parts) {
                if (part.size.width > sliver && part.size.height > sliver) {
                    next.push_back(part);
                }
            }
        }
        left.swap(next);
        if (left.empty()) {
            return true;
        }
        if (left.size() > maxPieces) {
            return false;
        }
    }
    return false;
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
    return coverArea(target, opaque);
}

}  // namespace kit
