// Layer shadows: the layer is drawn into a bitmap of its own, whose alpha, blurred, is painted in
// the shadow colour below it.

#include "platform/layers/Renderer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/SurfacePtr.h"
#include "platform/layers/Layer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// One box blur of radius r along rows (step 1) or columns (step stride) of an 8-bit plane; the
// plane is surrounded by zeros. Plain pointers: this runs over every pixel of a shadowed layer in
// every frame, also in the unoptimised sanitizer builds that run the tests.
void boxBlur(std::uint8_t* data, int lines, int length, std::ptrdiff_t lineStep, std::ptrdiff_t step, int r,
             std::vector<std::uint32_t>& prefixBuffer) {
    prefixBuffer.assign(static_cast<std::size_t>(length) + 1, 0);
    std::uint32_t* const prefix = prefixBuffer.data();
    const std::uint32_t width = static_cast<std::uint32_t>(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        std::uint8_t* const p = data + line * lineStep;
        std::uint8_t* in = p;
        for (int i = 0; i < length; ++i, in += step) {
            prefix[i + 1] = prefix[i] + *in;
        }
        std::uint8_t* out = p;
        for (int i = 0; i < length; ++i, out += step) {
            const int from = i > r ? i - r : 0;
            const int to = i + r + 1 < length ? i + r + 1 : length;
            *out = static_cast<std::uint8_t>((prefix[to] - prefix[from] + width / 2) / width);
        }
    }
}

void gaussianBlur(std::uint8_t* data, int width, int height, int stride, double sigma) {
    std::vector<std::uint32_t> prefix;
    for (int boxWidth : boxWidths(sigma)) {
        const int r = (boxWidth - 1) / 2;
        if (r <= 0) {
            continue;
        }
        boxBlur(data, height, width, stride, 1, r, prefix);
        boxBlur(data, width, height, 1, stride, r, prefix);
    }
}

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
    const Rect content = ctm.apply(subtreeExtent(layer)).intersection(reach);
    if (content.isEmpty()) {
        return;
    }
    const int x0 = static_cast<int>(std::floor(content.minX()));
    const int y0 = static_cast<int>(std::floor(content.minY()));
    const int width = static_cast<int>(std::ceil(content.maxX())) - x0;
    const int height = static_cast<int>(std::ceil(content.maxY())) - y0;

    SurfacePtr drawn(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2 * pad, height + 2 * pad));
    if (cairo_surface_status(drawn.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) {
        drawContent(layer);  // no memory for the shadow: draw the layer without it
        return;
    }
    {
        cairo_t* sub = cairo_create(drawn.get());
        const cairo_matrix_t m{ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx - x0, ctm.ty - y0};
        cairo_set_matrix(sub, &m);
        GraphicsContext subContext(sub);
        cairo_destroy(sub);
        // The whole content is needed for the shadow, not only the part in the redrawn area.
        GraphicsContext* const outer = context_;
        const bool culling = culling_;
        context_ = &subContext;
        culling_ = false;
        drawContent(layer);
        context_ = outer;
        culling_ = culling;
    }
    cairo_surface_flush(drawn.get());

    cairo_surface_flush(mask.get());
    const unsigned char* src = cairo_image_surface_get_data(drawn.get());
    const int srcStride = cairo_image_surface_get_stride(drawn.get());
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

    const Color& color = layer.presentedShadowColor();
    const double alpha = std::clamp(color.a, 0.0, 1.0) * std::clamp(layer.presentedShadowOpacity(), 0.0, 1.0);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, std::clamp(color.r, 0.0, 1.0), std::clamp(color.g, 0.0, 1.0),
                          std::clamp(color.b, 0.0, 1.0), alpha);
    cairo_mask_surface(cr, mask.get(), x0 - pad + offset.width, y0 - pad + offset.height);
    cairo_set_source_surface(cr, drawn.get(), x0, y0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace kit
