// Layer shadows: the alpha of what the layer draws, blurred, is painted in the shadow colour below
// it. In general the layer is drawn into a bitmap of its own to read that alpha. When the layer
// plainly paints an upright rectangle opaquely (a side menu's content, a bar with a background
// colour), the alpha is that rectangle: its blur is the product of two blurred edge profiles, and
// the layer is drawn straight into the context, so no offscreen drawing or two-dimensional blur
// is needed in every frame. Otherwise a wide blur works at half resolution.

#include "platform/layers/Renderer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/SurfacePtr.h"
#include "platform/layers/Layer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace kit {

namespace {

// Widths of three box blurs that together approximate a Gaussian of `sigma`.
std::vector<int> boxWidths(double sigma) {
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    std::vector<int> widths;
    for (int i = 0; i < n; ++i) {
        widths.push_back(i < m ? lower : upper);
    }
    return widths;
}

// The quotient n / divisor, rounded down, by a multiplication: exact for n * divisor < 2^32
// (n is at most 256 times the divisor here, and divisors stay below 4096).
struct Divider {
    explicit Divider(std::uint32_t divisor)
        : multiplier(((std::uint64_t{1} << 32) + divisor - 1) / divisor) {}
    std::uint32_t operator()(std::uint32_t n) const {
        return static_cast<std::uint32_t>((n * multiplier) >> 32);
    }
    std::uint64_t multiplier;
};

// Widest box handled (Divider's bound); a wider blur is clamped to it.
constexpr int kWidestBox = 4095;

// One box blur of radius r along each row of an 8-bit plane (the plane surrounded by zeros): each
// value becomes the rounded mean of the 2r + 1 values around it. `line` is scratch space.
void boxBlurRows(std::uint8_t* data, int rows, int length, std::ptrdiff_t stride, int r,
                 std::vector<std::uint8_t>& line) {
    const std::uint32_t width = static_cast<std::uint32_t>(2 * r + 1);
    const Divider divide(width);
    line.resize(static_cast<std::size_t>(length));
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* const p = data + row * stride;
        std::copy(p, p + length, line.begin());
        const std::uint8_t* const in = line.data();
        std::uint32_t sum = 0;
        for (int i = 0; i < std::min(r, length); ++i) {
            sum += in[i];
        }
        for (int i = 0; i < length; ++i) {
            if (i + r < length) {
                sum += in[i + r];
            }
            p[i] = static_cast<std::uint8_t>(divide(sum + width / 2));
            if (i - r >= 0) {
                sum -= in[i - r];
            }
        }
    }
}

// The same down each column, a row at a time: running sums of every column side by side, so the
// plane is read in the order it lies in memory. `copy` and `sums` are scratch space.
void boxBlurColumns(std::uint8_t* data, int length, int columns, std::ptrdiff_t stride, int r,
                    std::vector<std::uint8_t>& copy, std::vector<std::uint32_t>& sums) {
    const std::uint32_t width = static_cast<std::uint32_t>(2 * r + 1);
    const Divider divide(width);
    copy.assign(data, data + static_cast<std::ptrdiff_t>(length - 1) * stride + columns);
    const std::uint8_t* const in = copy.data();
    sums.assign(static_cast<std::size_t>(columns), 0);
    std::uint32_t* const sum = sums.data();
    for (int row = 0; row < std::min(r, length); ++row) {
        const std::uint8_t* const add = in + row * stride;
        for (int x = 0; x < columns; ++x) {
            sum[x] += add[x];
        }
    }
    const std::uint32_t half = width / 2;
    for (int row = 0; row < length; ++row) {
        if (row + r < length) {
            const std::uint8_t* const add = in + (row + r) * stride;
            for (int x = 0; x < columns; ++x) {
                sum[x] += add[x];
            }
        }
        std::uint8_t* const out = data + row * stride;
        for (int x = 0; x < columns; ++x) {
            out[x] = static_cast<std::uint8_t>(divide(sum[x] + half));
        }
        if (row - r >= 0) {
            const std::uint8_t* const drop = in + (row - r) * stride;
            for (int x = 0; x < columns; ++x) {
                sum[x] -= drop[x];
            }
        }
    }
}

void gaussianBlur(std::uint8_t* data, int width, int height, int stride, double sigma) {
    std::vector<std::uint8_t> line;
    std::vector<std::uint32_t> sums;
    for (int boxWidth : boxWidths(sigma)) {
        const int r = std::min((boxWidth - 1) / 2, kWidestBox / 2);
        if (r <= 0 || width <= 0 || height <= 0) {
            continue;
        }
        boxBlurRows(data, height, width, stride, r, line);
        boxBlurColumns(data, height, width, stride, r, line, sums);
    }
}

// Blurs one line of 8-bit values in place, as gaussianBlur does a plane.
void gaussianBlurLine(std::vector<std::uint8_t>& line, double sigma) {
    std::vector<std::uint8_t> scratch;
    for (int boxWidth : boxWidths(sigma)) {
        const int r = std::min((boxWidth - 1) / 2, kWidestBox / 2);
        if (r > 0) {
            boxBlurRows(line.data(), 1, static_cast<int>(line.size()), 0, r, scratch);
        }
    }
}

// The coverage, 0 to 255, of the pixels from `first` on by the interval [from, to).
std::vector<std::uint8_t> edgeProfile(int first, int count, double from, double to) {
    std::vector<std::uint8_t> profile(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double pixel = first + i;
        const double covered = std::clamp(std::min(pixel + 1, to) - std::max(pixel, from), 0.0, 1.0);
        profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(covered * 255));
    }
    return profile;
}

bool isUpright(const AffineTransform& t) {
    constexpr double tolerance = 1e-9;
    return (std::abs(t.b) < tolerance && std::abs(t.c) < tolerance) ||
           (std::abs(t.a) < tolerance && std::abs(t.d) < tolerance);
}

// The unrounded opaque backgrounds of a layer and its subtree as upright rectangles in the space
// `toCaster` maps to, each cut to `clip` (the bounds of masking layers above it, if any). Turned layers,
// groups with opacity and subtrees under rounded masks are left out, as are layers beyond a
// budget: a big opaque background is normally near the top of the tree.
void collectOpaqueRects(const Layer& layer, const AffineTransform& toCaster, const std::optional<Rect>& clip,
                        int& budget, std::vector<Rect>& out) {
    if (--budget < 0 || !isUpright(toCaster)) {
        return;
    }
    Rect bounds = toCaster.apply(layer.presentedBounds().standardized());
    if (clip) {
        bounds = bounds.intersection(*clip);
    }
    const bool rounded = layer.presentedCornerRadius() > 0;
    if (!rounded && layer.presentedBackgroundColor().a >= 1 && !bounds.isEmpty()) {
        out.push_back(bounds);
    }
    if (layer.masksToBounds() && rounded) {
        return;
    }
    const std::optional<Rect> inner = layer.masksToBounds() ? std::optional<Rect>(bounds) : clip;
    for (const auto& sublayer : layer.sublayers()) {
        if (!sublayer->isHidden() && sublayer->presentedOpacity() >= 1) {
            collectOpaqueRects(*sublayer, sublayer->presentedTransformToSuperlayer().concat(toCaster), inner, budget,
                               out);
        }
    }
}

// Whether the rectangles together cover `rect`, all but slivers too thin to show.
bool coverTogether(const Rect& rect, const std::vector<Rect>& covers) {
    constexpr double sliver = 1e-6;
    constexpr std::size_t maxPieces = 256;
    std::vector<Rect> left{rect.standardized()};
    std::vector<Rect> next;
    for (const Rect& cover : covers) {
        next.clear();
        for (const Rect& piece : left) {
            const Rect common = piece.intersection(cover);
            if (common.isEmpty() || common.size.width <= sliver || common.size.height <= sliver) {
                next.push_back(piece);
                continue;
            }
            // What is left of the piece: the bands above and below the cover, and beside it.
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

// Whether the layer's drawing paints every point of `rect` (in the layer's space) opaquely, as far
// as its backgrounds show.
bool coversOpaquely(const Layer& layer, const Rect& rect) {
    constexpr int layerBudget = 200;
    int budget = layerBudget;
    std::vector<Rect> opaque;
    collectOpaqueRects(layer, AffineTransform::identity(), std::nullopt, budget, opaque);
    return coverTogether(rect, opaque);
}

// The blurred alpha of the device rectangle `shape` over the mask whose top left pixel is
// (x, y): one blurred profile across, one down, and their product.
SurfacePtr rectangleShadowMask(const Rect& shape, int x, int y, int width, int height, double sigma) {
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    std::vector<std::uint8_t> across = edgeProfile(x, width, shape.minX(), shape.maxX());
    std::vector<std::uint8_t> down = edgeProfile(y, height, shape.minY(), shape.maxY());
    if (sigma >= 0.5) {
        gaussianBlurLine(across, sigma);
        gaussianBlurLine(down, sigma);
    }
    cairo_surface_flush(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int row = 0; row < height; ++row) {
        const std::uint32_t weight = down[static_cast<std::size_t>(row)];
        unsigned char* out = data + static_cast<std::ptrdiff_t>(row) * stride;
        for (int column = 0; column < width; ++column) {
            out[column] = static_cast<unsigned char>((across[static_cast<std::size_t>(column)] * weight + 127) / 255);
        }
    }
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

// The alpha of `drawn`, widened by `pad` on every side and blurred.
SurfacePtr blurredAlpha(cairo_surface_t* drawn, int pad, double sigma) {
    const int width = cairo_image_surface_get_width(drawn);
    const int height = cairo_image_surface_get_height(drawn);
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2 * pad, height + 2 * pad));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_surface_flush(mask.get());
    const unsigned char* src = cairo_image_surface_get_data(drawn);
    const int srcStride = cairo_image_surface_get_stride(drawn);
    unsigned char* dst = cairo_image_surface_get_data(mask.get());
    const int dstStride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * srcStride);
        unsigned char* out = dst + static_cast<std::ptrdiff_t>(y + pad) * dstStride + pad;
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<unsigned char>(row[x] >> 24);
        }
    }
    if (sigma >= 0.5) {
        gaussianBlur(dst, width + 2 * pad, height + 2 * pad, dstStride, sigma);
    }
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

// From this blur (in device pixels) on, a shadow's alpha is drawn and blurred at half resolution.
constexpr double kHalfResolutionSigma = 4;

// The device-space extents of the context's clip.
Rect deviceClip(cairo_t* cr) {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Renderer::drawWithShadow(Layer& layer) {
    GraphicsContext& ctx = *context_;
    cairo_t* cr = ctx.cairo();
    const AffineTransform ctm = ctx.ctm();
    const double scale = std::sqrt(std::abs(ctm.determinant()));
    const double sigma = std::max(layer.presentedShadowRadius(), 0.0) / 2 * scale;
    const int pad = static_cast<int>(std::ceil(3 * sigma)) + 1;
    const Size offset = ctm.apply(layer.presentedShadowOffset());

    // Only content whose shadow or own pixels can reach the clip matters.
    const Rect reach = deviceClip(cr).insetBy(-(std::abs(offset.width) + pad), -(std::abs(offset.height) + pad));
    const Rect extent = subtreeExtent(layer);
    const Rect content = ctm.apply(extent).intersection(reach);
    if (content.isEmpty()) {
        return;
    }
    const int x0 = static_cast<int>(std::floor(content.minX()));
    const int y0 = static_cast<int>(std::floor(content.minY()));
    const int width = static_cast<int>(std::ceil(content.maxX())) - x0;
    const int height = static_cast<int>(std::ceil(content.maxY())) - y0;

    // The mask's top left pixel on the device, and how many device pixels one of its pixels spans.
    double maskX = x0 - pad;
    double maskY = y0 - pad;
    int maskScale = 1;
    SurfacePtr drawn;  // the content drawn whole, painted above the shadow as it is
    SurfacePtr mask;
    const bool opaqueRectangle = isUpright(ctm) && coversOpaquely(layer, extent);
    if (opaqueRectangle) {
        mask = rectangleShadowMask(content, x0 - pad, y0 - pad, width + 2 * pad, height + 2 * pad, sigma);
    } else if (sigma >= kHalfResolutionSigma) {
        // A wide blur hides any detail finer than two pixels: the alpha is drawn and blurred at half
        // resolution, a quarter of the work, the mask is stretched as it is painted, and the layer
        // is drawn straight into the frame.
        const double halfSigma = sigma / 2;
        const int halfPad = static_cast<int>(std::ceil(3 * halfSigma)) + 1;
        const int hx = static_cast<int>(std::floor(content.minX() / 2));
        const int hy = static_cast<int>(std::floor(content.minY() / 2));
        const int hw = static_cast<int>(std::ceil(content.maxX() / 2)) - hx;
        const int hh = static_cast<int>(std::ceil(content.maxY() / 2)) - hy;
        if (const SurfacePtr halfDrawn = drawOffscreen(layer, hx, hy, hw, hh, 0.5)) {
            mask = blurredAlpha(halfDrawn.get(), halfPad, halfSigma);
        }
        maskX = 2.0 * (hx - halfPad);
        maskY = 2.0 * (hy - halfPad);
        maskScale = 2;
    } else {
        drawn = drawOffscreen(layer, x0, y0, width, height, 1);
        if (drawn) {
            mask = blurredAlpha(drawn.get(), pad, sigma);
        }
    }
    if (!mask) {
        drawContent(layer);  // no memory for the shadow: draw the layer without it
        return;
    }

    const Color& color = layer.presentedShadowColor();
    const double alpha = std::clamp(color.a, 0.0, 1.0) * std::clamp(layer.presentedShadowOpacity(), 0.0, 1.0);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (opaqueRectangle) {
        // The content covers its rectangle: the shadow is painted only around it, in the whole
        // pixels outside (a side menu's content fills most of the screen).
        const Rect shape = ctm.apply(extent);
        const double left = std::ceil(shape.minX());
        const double top = std::ceil(shape.minY());
        const double right = std::floor(shape.maxX());
        const double bottom = std::floor(shape.maxY());
        if (right > left && bottom > top) {
            const Rect clip = deviceClip(cr).unionWith(shape);
            cairo_new_path(cr);
            cairo_rectangle(cr, std::floor(clip.minX()), std::floor(clip.minY()),
                            std::ceil(clip.maxX()) - std::floor(clip.minX()), std::ceil(clip.maxY()) - std::floor(clip.minY()));
            cairo_rectangle(cr, left, top, right - left, bottom - top);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
    }
    cairo_set_source_rgba(cr, std::clamp(color.r, 0.0, 1.0), std::clamp(color.g, 0.0, 1.0),
                          std::clamp(color.b, 0.0, 1.0), alpha);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.get());
    cairo_matrix_t toMask;  // device to mask pixels
    cairo_matrix_init_scale(&toMask, 1.0 / maskScale, 1.0 / maskScale);
    cairo_matrix_translate(&toMask, -(maskX + offset.width), -(maskY + offset.height));
    cairo_pattern_set_matrix(pattern, &toMask);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    if (drawn) {
        cairo_set_source_surface(cr, drawn.get(), x0, y0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    if (!drawn) {
        // Drawn whole, as into a bitmap of its own: the areas the compositor recorded for the
        // sublayers do not account for the shadow's path.
        drawContentWhole(layer);
    }
}

void Renderer::drawContentWhole(Layer& layer) {
    // Sublayers are skipped by where they draw against the clip instead of by the recorded areas.
    const bool culling = culling_;
    const bool clipping = clipping_;
    culling_ = false;
    clipping_ = true;
    drawContent(layer);
    culling_ = culling;
    clipping_ = clipping;
}

SurfacePtr Renderer::drawOffscreen(Layer& layer, int x, int y, int width, int height, double resolution) {
    SurfacePtr drawn(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(drawn.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    const AffineTransform ctm = context_->ctm();
    cairo_t* sub = cairo_create(drawn.get());
    const cairo_matrix_t m{ctm.a * resolution, ctm.b * resolution, ctm.c * resolution,
                           ctm.d * resolution, ctm.tx * resolution - x, ctm.ty * resolution - y};
    cairo_set_matrix(sub, &m);
    GraphicsContext subContext(sub);
    cairo_destroy(sub);
    // The whole content is needed for the shadow, not only the part in the redrawn area.
    GraphicsContext* const outer = context_;
    context_ = &subContext;
    drawContentWhole(layer);
    context_ = outer;
    cairo_surface_flush(drawn.get());
    return drawn;
}

}  // namespace kit
