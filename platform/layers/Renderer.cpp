#include "platform/layers/Renderer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerRasters.h"
#include "platform/layers/OpaqueCover.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace kit {

namespace {

double clampedOpacity(const Layer& layer) {
    return std::clamp(layer.presentedOpacity(), 0.0, 1.0);
}

bool isShown(const Layer& layer) {
    return !layer.isHidden() && clampedOpacity(layer) > 0;
}

// How many layers of a sibling's subtree are looked at for backgrounds that hide the area drawn.
constexpr int kCoverLayerBudget = 24;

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
    const AffineTransform outer = context_->ctm();
    context_->save();
    context_->concat(layer.presentedTransformToSuperlayer());
    if (!context_->isSuspended() && !(rasters_ && drawRasterized(layer, outer))) {
        drawBody(layer);
    }
    context_->restore();
}

namespace {

// Bitmaps larger than this many pixels are not made: the subtree is drawn as ever.
constexpr long long kMostRasterPixels = 4096LL * 4096;
// A raster that has to be drawn whole again within this many frames of the last time is given
// up until the layer rests: drawing it costs more than drawing the subtree straight.
constexpr std::uint64_t kFewestFramesPerRaster = 4;

// Whether a raster spares work in every frame: the layer casts a shadow, blurred again in every
// frame otherwise. A plain subtree that slides is drawn straight: most screens draw faster than a
// screen-sized bitmap is made and composited; one that fades is drawn into a group from the
// rasters' pool (drawPooledGroup).
bool worthRasterizing(const Layer& layer) {
    return layer.presentedHasShadow();
}

}  // namespace

bool Renderer::drawRasterized(Layer& layer, const AffineTransform& outer) {
    if (!worthRasterizing(layer) || !AnimationEngine::shared().movesAsAWhole(layer)) {
        return false;
    }
    // The bitmap has the resolution of the superlayer's space on the screen, the layer's rest.
    const double resolution = std::sqrt(std::abs(outer.determinant()));
    // Something inside that moves as well (a screen pushed in a side menu's content as it slides
    // back) would put a bitmap made now out of date in the next frame: none is made while it does.
    const auto movesInside = [&layer] { return AnimationEngine::shared().movesWithin(layer); };
    LayerRasters::Raster* raster = rasters_->find(layer);
    if ((!raster || !raster->valid) && movesInside()) {
        return false;
    }
    if (!raster) {
        raster = rasters_->obtain(layer);
    }
    if (!raster || raster->givenUp) {
        return false;
    }
    if (raster->valid && raster->resolution == resolution && !raster->dirty.empty() && !refreshRaster(layer)) {
        raster->valid = false;
    }
    if (!raster->valid || raster->resolution != resolution) {
        if (movesInside()) {
            return false;
        }
        if (raster->surface && raster->lastDrawn + kFewestFramesPerRaster > rasters_->frame()) {
            raster->givenUp = true;  // out of date again soon: the subtree changes as it moves
            return false;
        }
        const LayerRasters::Allocation made = rasterize(layer, resolution);
        if (made != LayerRasters::Allocation::Made) {
            raster->givenUp = made == LayerRasters::Allocation::Refused;
            return false;
        }
    }
    raster->lastUsed = rasters_->frame();

    // Bitmap pixel (u, v) is the layer's point ((u + x) / resolution, (v + y) / resolution).
    const AffineTransform toDevice = AffineTransform::translation(raster->x, raster->y)
                                         .concat(AffineTransform::scale(1 / resolution, 1 / resolution))
                                         .concat(context_->ctm());
    const double opacity = clampedOpacity(layer) * context_->alpha();
    cairo_t* cr = context_->cairo();
    cairo_save(cr);
    const cairo_matrix_t m{toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.tx, toDevice.ty};
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, raster->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, raster->width, raster->height);
    if (opacity >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
    return true;
}

namespace {

// Whether every pixel of the box is opaque.
bool isOpaque(cairo_surface_t* surface, int x0, int y0, int x1, int y1) {
    const unsigned char* const data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t all = 0xffffffff;
    for (int y = y0; y < y1; ++y) {
        const auto* const row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = x0; x < x1; ++x) {
            all &= row[x];
        }
    }
    return (all >> 24) == 0xff;
}

}  // namespace

bool Renderer::refreshRaster(Layer& layer) {
    LayerRasters::Raster& raster = *rasters_->find(layer);
    const std::vector<Rect> dirty = std::move(raster.dirty);
    raster.dirty.clear();
    const double resolution = raster.resolution;
    const bool shadow = layer.presentedHasShadow();
    for (const Rect& area : dirty) {
        if (area.isNull() || area.isEmpty()) {
            continue;
        }
        // Whole pixels, a pixel more on each side for the edges' smoothing (within the raster).
        double x0 = std::floor(area.minX() * resolution) - raster.x;
        double y0 = std::floor(area.minY() * resolution) - raster.y;
        double x1 = std::ceil(area.maxX() * resolution) - raster.x;
        double y1 = std::ceil(area.maxY() * resolution) - raster.y;
        const bool outside = x0 < 0 || y0 < 0 || x1 > raster.width || y1 > raster.height;
        x0 = std::max(x0 - 1, 0.0);
        y0 = std::max(y0 - 1, 0.0);
        x1 = std::min(x1 + 1, static_cast<double>(raster.width));
        y1 = std::min(y1 + 1, static_cast<double>(raster.height));
        if (outside) {
            return false;  // the subtree grew out of its raster
        }
        const int left = static_cast<int>(x0);
        const int top = static_cast<int>(y0);
        const int right = static_cast<int>(x1);
        const int bottom = static_cast<int>(y1);
        // The shadow was cast by the alpha of the content: a change where the content covers
        // everything, before and after, leaves it as it is.
        if (shadow && !isOpaque(raster.surface, left, top, right, bottom)) {
            return false;
        }
        cairo_surface_flush(raster.surface);
        unsigned char* const data = cairo_image_surface_get_data(raster.surface);
        const int stride = cairo_image_surface_get_stride(raster.surface);
        for (int y = top; y < bottom; ++y) {
            std::memset(data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(left) * 4, 0,
                        static_cast<std::size_t>(right - left) * 4);
        }
        cairo_surface_mark_dirty(raster.surface);
        drawIntoRaster(layer, raster, Rect{x0, y0, x1 - x0, y1 - y0});
        if (shadow && !isOpaque(raster.surface, left, top, right, bottom)) {
            return false;
        }
    }
    return true;
}

void Renderer::drawIntoRaster(Layer& layer, LayerRasters::Raster& raster, const Rect& pixels) {
    cairo_t* sub = cairo_create(raster.surface);
    if (!pixels.isNull()) {
        cairo_rectangle(sub, pixels.minX(), pixels.minY(), pixels.width(), pixels.height());
        cairo_clip(sub);
    }
    const double resolution = raster.resolution;
    const cairo_matrix_t m{resolution, 0, 0, resolution, static_cast<double>(-raster.x),
                           static_cast<double>(-raster.y)};
    cairo_set_matrix(sub, &m);
    GraphicsContext subContext(sub);
    cairo_destroy(sub);
    // The whole subtree (but what lies outside the clip), with no rasters of its own.
    GraphicsContext* const outerContext = context_;
    LayerRasters* const rasters = rasters_;
    const bool culling = culling_;
    const bool clipping = clipping_;
    context_ = &subContext;
    rasters_ = nullptr;
    culling_ = false;
    clipping_ = true;
    drawContent(layer);
    clipping_ = clipping;
    context_ = outerContext;
    rasters_ = rasters;
    culling_ = culling;
    cairo_surface_flush(raster.surface);
}

LayerRasters::Allocation Renderer::rasterize(Layer& layer, double resolution) {
    LayerRasters::Raster& raster = *rasters_->find(layer);
    raster.valid = false;
    const bool shadow = layer.presentedHasShadow();
    const Rect extent = shadow ? drawnExtent(layer) : subtreeExtent(layer);
    if (extent.isNull() || extent.isEmpty() || !(resolution > 0) || !std::isfinite(resolution)) {
        return LayerRasters::Allocation::Refused;
    }
    const double x0 = std::floor(extent.minX() * resolution);
    const double y0 = std::floor(extent.minY() * resolution);
    const double x1 = std::ceil(extent.maxX() * resolution);
    const double y1 = std::ceil(extent.maxY() * resolution);
    if (!(x1 - x0 > 0) || !(y1 - y0 > 0) || (x1 - x0) * (y1 - y0) > static_cast<double>(kMostRasterPixels) ||
        std::abs(x0) > 1e9 || std::abs(y0) > 1e9) {
        return LayerRasters::Allocation::Refused;
    }
    const int width = static_cast<int>(x1 - x0);
    const int height = static_cast<int>(y1 - y0);
    if (const auto made = rasters_->allocate(raster, width, height); made != LayerRasters::Allocation::Made) {
        return made;
    }
    raster.x = static_cast<int>(x0);
    raster.y = static_cast<int>(y0);
    raster.resolution = resolution;
    raster.lastDrawn = rasters_->frame();

    drawIntoRaster(layer, raster, Rect::null());
    if (shadow) {
        castShadowInRaster(layer, raster);
    }
    cairo_surface_mark_dirty(raster.surface);
    raster.valid = true;
    return LayerRasters::Allocation::Made;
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
    return ownPaints(layer) <= 1;  // no border among them
}

namespace {

// How many separate pieces of a fading subtree are looked at for whether they lie apart.
constexpr std::size_t kMostPiecesApart = 32;

// Whether the layer paints nothing itself and only holds sublayers (a screen's plain root view).
bool holdsOnly(const Layer& layer) {
    return Renderer::ownPaints(layer) == 0 && !layer.presentedHasShadow();
}

// Adds the device pixels that each of the shown sublayers' subtrees may touch to `pieces`, looking
// into sublayers that only hold others; false as soon as two of them share a pixel, or beyond the
// budget. `toDevice` maps the layer's space to the device.
bool collectPiecesApart(const Layer& layer, const AffineTransform& toDevice, std::vector<Rect>& pieces) {
    for (const auto& sublayer : layer.sublayers()) {
        if (!isShown(*sublayer)) {
            continue;
        }
        const AffineTransform toSublayerDevice = sublayer->presentedTransformToSuperlayer().concat(toDevice);
        if (holdsOnly(*sublayer) && !sublayer->sublayers().empty()) {
            // Its own pieces where they lie apart too; else it is one piece, grouped on its own.
            std::vector<Rect> inner = pieces;
            if (collectPiecesApart(*sublayer, toSublayerDevice, inner)) {
                pieces = std::move(inner);
                continue;
            }
        }
        const Rect extent = toSublayerDevice.apply(Renderer::drawnExtent(*sublayer));
        if (extent.isEmpty()) {
            continue;
        }
        // Edges smoothed over part of a pixel touch all of it.
        const double left = std::floor(extent.minX());
        const double top = std::floor(extent.minY());
        const Rect pixels{left, top, std::ceil(extent.maxX()) - left, std::ceil(extent.maxY()) - top};
        if (pieces.size() == kMostPiecesApart ||
            std::any_of(pieces.begin(), pieces.end(), [&](const Rect& other) { return other.intersects(pixels); })) {
            return false;
        }
        pieces.push_back(pixels);
    }
    return true;
}

// Narrows the clip to device pixels: the inside of `rects` by the even-odd rule (so a box with
// holes where further boxes lie within it), whatever the transform.
void clipToDeviceRects(cairo_t* cr, const std::vector<Rect>& rects) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const Rect& r : rects) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    }
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_set_matrix(cr, &matrix);
}

}  // namespace

std::optional<std::vector<Rect>> Renderer::piecesApart(const Layer& layer) const {
    if (layer.presentedHasShadow() || ownPaints(layer) > 1) {
        return std::nullopt;
    }
    std::vector<Rect> pieces;
    if (!collectPiecesApart(layer, context_->ctm(), pieces)) {
        return std::nullopt;
    }
    return pieces;
}

void Renderer::drawBody(Layer& layer) {
    // The layer's opacity and any laid on a superlayer whose pieces lie apart.
    const double alpha = clampedOpacity(layer) * context_->alpha();
    if (alpha < 1 && paintsOnce(layer)) {
        drawWithAlpha(layer, alpha);
        return;
    }
    if (alpha < 1) {
        if (const auto pieces = piecesApart(layer)) {
            if (ownPaints(layer) == 0 || pieces->empty()) {
                drawWithAlpha(layer, alpha);
            } else {
                drawUnderPieces(layer, alpha, *pieces);
            }
            return;
        }
    }
    const bool group = alpha < 1;
    if (group && rasters_ && drawPooledGroup(layer, alpha)) {
        return;
    }
    cairo_t* cr = context_->cairo();
    if (group) {
        // The group's bitmap need only cover what the layer draws, not the whole clip. What is
        // drawn into it is opaque as far as the layer goes; the opacity comes when it is laid down.
        context_->save();
        context_->clipToRect(drawnExtent(layer));
        context_->setAlpha(1);
        cairo_push_group(cr);
    }
    if (layer.presentedHasShadow()) {
        drawWithShadow(layer);
    } else {
        drawContent(layer);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        context_->restore();
    }
}

void Renderer::drawWithAlpha(Layer& layer, double alpha) {
    // Each paint takes the opacity on its own: none overlaps another, so the result is the
    // group's, without an offscreen bitmap.
    context_->save();
    context_->setAlpha(alpha);
    drawContent(layer);
    context_->restore();
}

void Renderer::drawUnderPieces(Layer& layer, double alpha, const std::vector<Rect>& pieces) {
    // Around the pieces only the layer's own paint shows: it takes the opacity there. Where a
    // piece lies, the paint and the piece make a group of that piece's size (a fading menu's
    // picture under its buttons, with no screen-sized group).
    cairo_t* cr = context_->cairo();
    const bool clipping = clipping_;
    clipping_ = true;  // sublayers outside a piece's clip are not drawn for it
    context_->save();
    std::vector<Rect> around{context_->deviceClipBoundingBox()};
    around.insert(around.end(), pieces.begin(), pieces.end());
    clipToDeviceRects(cr, around);
    context_->setAlpha(alpha);
    drawContent(layer, false);
    context_->restore();
    // The pieces' groups come from the rasters' pool however small: drawn in every frame of a
    // fade, they would otherwise take fresh memory from the system again and again.
    const auto drawPiece = [&] { drawContent(layer); };
    for (const Rect& piece : pieces) {
        context_->save();
        clipToDeviceRects(cr, {piece});
        if (!context_->deviceClipBoundingBox().isEmpty() && !(rasters_ && drawInPooledGroup(alpha, true, drawPiece))) {
            context_->setAlpha(1);
            cairo_push_group(cr);
            drawPiece();
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        context_->restore();
    }
    clipping_ = clipping;
}

bool Renderer::drawPooledGroup(Layer& layer, double opacity) {
    // The group need only cover what the layer draws.
    context_->save();
    context_->clipToRect(drawnExtent(layer));
    const bool drawn = drawInPooledGroup(opacity, false, [&] {
        if (layer.presentedHasShadow()) {
            drawWithShadow(layer);
        } else {
            drawContent(layer);
        }
    });
    context_->restore();
    return drawn;
}

bool Renderer::drawInPooledGroup(double opacity, bool small, const std::function<void()>& draw) {
    // What cairo_push_group does, in a buffer of the rasters' pool: the group covers the clip's
    // pixels and is drawn under the same clip.
    cairo_t* cr = context_->cairo();
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    if (clips->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(clips);  // a rounded clip: Cairo's own group
        return false;
    }
    const Rect clip = context_->deviceClipBoundingBox();
    const int x0 = static_cast<int>(std::floor(clip.minX()));
    const int y0 = static_cast<int>(std::floor(clip.minY()));
    const int width = static_cast<int>(std::ceil(clip.maxX())) - x0;
    const int height = static_cast<int>(std::ceil(clip.maxY())) - y0;
    if (width > 0 && height > 0) {
        std::size_t capacity = 0;
        RasterPixels pixels =
            rasters_->borrow(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), capacity, small);
        if (!pixels) {
            cairo_rectangle_list_destroy(clips);
            return false;
        }
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.get()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* sub = cairo_create(surface);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        m.x0 -= x0;
        m.y0 -= y0;
        cairo_set_matrix(sub, &m);
        for (int i = 0; i < clips->num_rectangles; ++i) {
            const cairo_rectangle_t& r = clips->rectangles[i];
            cairo_rectangle(sub, r.x, r.y, r.width, r.height);
        }
        cairo_clip(sub);
        {
            GraphicsContext subContext(sub);
            cairo_destroy(sub);
            GraphicsContext* const outer = context_;
            context_ = &subContext;
            draw();
            context_ = outer;
        }
        cairo_surface_flush(surface);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface, x0, y0);
        cairo_paint_with_alpha(cr, opacity);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
        rasters_->giveBack(std::move(pixels), capacity);
    }
    cairo_rectangle_list_destroy(clips);
    return true;
}

void Renderer::drawContent(Layer& layer, bool withSublayers) {
    layer.drewSomething_ = ownPaints(layer) > 0;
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
    if (withSublayers) {
        drawSublayers(layer);
    }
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
    // Sublayers under one whose opaque backgrounds hide the whole area being drawn are not drawn
    // (the screen below a presented one, the pages before the one shown).
    auto first = ordered.begin();
    if (ordered.size() > 1 && context_->alpha() >= 1) {
        const Rect clip = context_->deviceClipBoundingBox();
        const AffineTransform ctm = context_->ctm();
        for (auto it = ordered.end() - 1; it != ordered.begin(); --it) {
            const Layer& sublayer = **it;
            if (culling_ && !sublayer.shown_.contains(area_)) {
                continue;  // draws nowhere near all of the area
            }
            if (OpaqueCover::hides(sublayer, sublayer.presentedTransformToSuperlayer().concat(ctm), clip,
                                   kCoverLayerBudget)) {
                first = it;
                break;
            }
        }
    }
    for (auto it = first; it != ordered.end(); ++it) {
        drawLayer(**it);
    }
}

int Renderer::ownPaints(const Layer& layer) {
    const bool border = layer.presentedBorderWidth() > 0 && !layer.presentedBorderColor().isClear();
    return (layer.presentedBackgroundColor().isClear() ? 0 : 1) + (layer.contents() ? 1 : 0) + (border ? 1 : 0) +
           layer.drawingPaints();
}

bool Renderer::drawsNothing(const Layer& layer) {
    if (ownPaints(layer) > 0 || layer.presentedHasShadow()) {
        return false;
    }
    return std::all_of(layer.sublayers().begin(), layer.sublayers().end(),
                       [](const auto& sublayer) { return !isShown(*sublayer) || drawsNothing(*sublayer); });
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
