#include "platform/layers/Renderer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/layers/Layer.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace kit {

namespace {

double clampedOpacity(const Layer& layer) {
    return std::clamp(layer.presentedOpacity(), 0.0, 1.0);
}

bool isShown(const Layer& layer) {
    return !layer.isHidden() && clampedOpacity(layer) > 0;
}

// The outline of the bounds, rounded by the corner radius (limited to half the shorter side).
Path outline(const Rect& bounds, double cornerRadius) {
    if (cornerRadius > 0) {
        return Path::roundedRect(bounds, cornerRadius);
    }
    return Path::rect(bounds);
}

}  // namespace

void Renderer::renderLayer(Layer& layer) {
    culling_ = false;
    if (!isShown(layer)) {
        return;
    }
    context_->save();
    drawBody(layer);
    context_->restore();
}

void Renderer::renderScreenArea(Layer& root, const Rect& area) {
    culling_ = true;
    area_ = area;
    drawLayer(root);
    culling_ = false;
}

void Renderer::drawLayer(Layer& layer) {
    if (!isShown(layer)) {
        return;
    }
    if (culling_ && !layer.shown_.intersects(area_)) {
        return;
    }
    if (clipping_ &&
        !layer.presentedTransformToSuperlayer().apply(drawnExtent(layer)).intersects(context_->clipBoundingBox())) {
        return;  // all of it outside the clip (a masking scroll view's far content)
    }
    context_->save();
    context_->concat(layer.presentedTransformToSuperlayer());
    if (!context_->isSuspended()) {
        drawBody(layer);
    }
    context_->restore();
}

// Whether everything the layer shows is one paint (its background, its contents or its drawing),
// so that its opacity can be laid on that paint instead of on an offscreen copy of the layer.
bool Renderer::paintsOnce(const Layer& layer) {
    if (layer.presentedHasShadow() || (layer.presentedBorderWidth() > 0 && !layer.presentedBorderColor().isClear())) {
        return false;
    }
    for (const auto& sublayer : layer.sublayers()) {
        if (isShown(*sublayer)) return false;
    }
    const int paints = (layer.presentedBackgroundColor().isClear() ? 0 : 1) + (layer.contents() ? 1 : 0) +
                       layer.drawingPaints();
    return paints <= 1;
}

void Renderer::drawBody(Layer& layer) {
    const double opacity = clampedOpacity(layer);
    cairo_t* cr = context_->cairo();
    if (opacity < 1 && paintsOnce(layer)) {
        context_->save();
        context_->setAlpha(context_->alpha() * opacity);
        drawContent(layer);
        context_->restore();
        return;
    }
    const bool group = opacity < 1;
    if (group) {
        // The group's bitmap need only cover what the layer draws, not the whole clip.
        context_->save();
        context_->clipToRect(drawnExtent(layer));
        cairo_push_group(cr);
    }
    if (layer.presentedHasShadow()) {
        drawWithShadow(layer);
    } else {
        drawContent(layer);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
        context_->restore();
    }
}

void Renderer::drawContent(Layer& layer) {
    GraphicsContext& ctx = *context_;
    const Rect bounds = layer.presentedBounds().standardized();
    const double radius = std::max(layer.presentedCornerRadius(), 0.0);

    const Color& background = layer.presentedBackgroundColor();
    if (!background.isClear() && !bounds.isEmpty()) {
        ctx.setFillColor(background);
        ctx.fillPath(outline(bounds, radius));
    }

    const bool masks = layer.masksToBounds();
    if (masks) {
        ctx.save();
        ctx.clip(outline(bounds, radius));
    }
    if (layer.contents() && !bounds.isEmpty()) {
        ctx.drawImage(*layer.contents(), bounds);
    }
    const Rect dirty = ctx.clipBoundingBox();
    if (!dirty.isEmpty()) {
        ctx.save();
        layer.drawInContext(ctx, dirty);
        ctx.restore();
    }
    drawSublayers(layer);
    if (masks) {
        ctx.restore();
    }

    const double borderWidth = layer.presentedBorderWidth();
    const Color& borderColor = layer.presentedBorderColor();
    if (borderWidth > 0 && !borderColor.isClear() && !bounds.isEmpty()) {
        const double half = std::min(borderWidth, std::min(bounds.width(), bounds.height())) / 2;
        const Rect inner = bounds.insetBy(half, half);
        if (!inner.isNull()) {
            ctx.save();
            ctx.setStrokeColor(borderColor);
            ctx.setLineWidth(half * 2);
            ctx.strokePath(outline(inner, std::max(radius - half, 0.0)));
            ctx.restore();
        }
    }
}

void Renderer::drawSublayers(Layer& layer) {
    if (layer.sublayers().empty()) {
        return;
    }
    // A copy: drawing code (a view's draw) could change the tree under the loop.
    std::vector<std::shared_ptr<Layer>> ordered = layer.sublayers();
    const bool layered = std::any_of(ordered.begin(), ordered.end(),
                                     [](const auto& s) { return s->presentedZPosition() != 0; });
    if (layered) {
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a->presentedZPosition() < b->presentedZPosition();
        });
    }
    for (const auto& sublayer : ordered) {
        drawLayer(*sublayer);
    }
}

Rect Renderer::drawnExtent(const Layer& layer) {
    const Rect extent = subtreeExtent(layer);
    if (!layer.presentedHasShadow() || extent.isNull()) {
        return extent;
    }
    const Size offset = layer.presentedShadowOffset();
    const double blur = 1.5 * std::max(layer.presentedShadowRadius(), 0.0) + 1;
    return extent.unionWith(extent.offsetBy(offset.width, offset.height).insetBy(-blur, -blur));
}

Rect Renderer::subtreeExtent(const Layer& layer) {
    Rect extent = layer.presentedContentExtent();
    const Rect bounds = layer.presentedBounds().standardized();
    for (const auto& sublayer : layer.sublayers()) {
        if (!isShown(*sublayer)) {
            continue;
        }
        Rect sub = sublayer->presentedTransformToSuperlayer().apply(subtreeExtent(*sublayer));
        if (layer.masksToBounds()) {
            sub = sub.intersection(bounds);
        }
        extent = extent.unionWith(sub);
    }
    return extent;
}

}  // namespace kit
