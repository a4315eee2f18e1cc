// Layer shadows: the alpha of what the layer draws, blurred, is painted in the shadow colour below
// it. In general the layer is drawn into a bitmap of its own to read that alpha. When the layer
// plainly paints an upright rectangle opaquely (a side menu's content, a bar with a background
// colour), the alpha is that rectangle: its blur is the product of two blurred edge profiles, and
// the layer is drawn straight into the context, so no offscreen drawing or two-dimensional blur
// is needed in every frame. When it paints several such rectangles and nothing beyond them (two
// screens that overlap while one is pushed in a sliding content), the blur of their union is the
// sum of the products for rectangles that split it without overlapping. Otherwise a wide blur
// works at half resolution.
//
// A layer drawn from a raster (LayerRasters) has its shadow laid under its content in the raster
// once, read from the raster's own pixels: when they are an opaque box on clear ground (a screen
// that slides) the shadow is that box's, found without any blur of a plane.

#include "platform/layers/Renderer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/SurfacePtr.h"
#include "platform/graphics/RectCoverage.h"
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

// How many layers of a shadowed subtree are looked at for its opaque rectangles and for whether it
// draws beyond them; how finely the area not yet covered is followed. A screen's backgrounds and
// its bars' lie near the top of its tree, and subtrees within them are not looked into, so a
// few dozen do; the look costs little beside the blur it spares.
constexpr int kShapeLayerBudget = 64;
constexpr std::size_t kCoverPieces = 64;

// The opaque backgrounds of the subtree as collectOpaqueRects takes them, looked for level by
// level: the backgrounds of two screens side by side and of their bars come before the many small
// ones deep in the first screen.
void collectOpaqueRectsByLevel(const Layer& layer, const AffineTransform& toCaster, int budget,
                               std::vector<Rect>& out) {
    struct Visit {
        const Layer* layer;
        AffineTransform toCaster;
        std::optional<Rect> clip;
    };
    std::vector<Visit> level{{&layer, toCaster, std::nullopt}};
    std::vector<Visit> next;
    while (!level.empty()) {
        next.clear();
        for (const Visit& visit : level) {
            if (--budget < 0) {
                return;
            }
            if (!isUpright(visit.toCaster)) {
                continue;
            }
            const Layer& current = *visit.layer;
            Rect bounds = visit.toCaster.apply(current.presentedBounds().standardized());
            if (visit.clip) {
                bounds = bounds.intersection(*visit.clip);
            }
            const bool rounded = current.presentedCornerRadius() > 0;
            if (!rounded && current.presentedBackgroundColor().a >= 1 && !bounds.isEmpty()) {
                out.push_back(bounds);
            }
            if (current.masksToBounds() && rounded) {
                continue;
            }
            const std::optional<Rect> inner = current.masksToBounds() ? std::optional<Rect>(bounds) : visit.clip;
            for (const auto& sublayer : current.sublayers()) {
                if (!sublayer->isHidden() && sublayer->presentedOpacity() >= 1) {
                    next.push_back({sublayer.get(), sublayer->presentedTransformToSuperlayer().concat(visit.toCaster),
                                    inner});
                }
            }
        }
        level.swap(next);
    }
}

// Whether the layer's drawing paints every point of `rect` (in the layer's space) opaquely, as far
// as its backgrounds show.
bool coversOpaquely(const Layer& layer, const Rect& rect) {
    constexpr int layerBudget = 200;
    int budget = layerBudget;
    std::vector<Rect> opaque;
    collectOpaqueRects(layer, AffineTransform::identity(), std::nullopt, budget, opaque);
    return rectanglesCover(rect, opaque, 256);
}

// Whether all that the layer's subtree draws (its own shadow aside) lies within the rectangles
// `opaque`, in the space `toCaster` maps to, as far as `clip` (the bounds of masking layers above)
// lets it show: subtrees that lie within them as a whole are not looked into. False beyond
// `budget` layers. Where the rectangles are what the subtree paints opaquely, its alpha is then
// their union (two screens that overlap and stick out of a side menu's content on either side
// while one is pushed in it).
bool drawsWithin(const Layer& layer, const AffineTransform& toCaster, const std::optional<Rect>& clip,
                 const std::vector<Rect>& opaque, bool caster, int& budget) {
    if (--budget < 0 || !isUpright(toCaster)) {
        return false;
    }
    const auto shown = [&](const Rect& extent) {
        Rect area = toCaster.apply(extent);
        return clip ? area.intersection(*clip) : area;
    };
    const auto within = [&](const Rect& area) {
        return area.isNull() || area.isEmpty() || rectanglesCover(area, opaque, kCoverPieces);
    };
    if (within(shown(caster ? Renderer::subtreeExtent(layer) : Renderer::drawnExtent(layer)))) {
        return true;
    }
    if ((!caster && layer.presentedHasShadow()) ||
        (Renderer::ownPaints(layer) > 0 && !within(shown(layer.presentedContentExtent())))) {
        return false;
    }
    std::optional<Rect> inner = clip;
    if (layer.masksToBounds()) {
        inner = shown(layer.presentedBounds().standardized());
    }
    for (const auto& sublayer : layer.sublayers()) {
        if (!sublayer->isHidden() && sublayer->presentedOpacity() > 0 &&
            !drawsWithin(*sublayer, sublayer->presentedTransformToSuperlayer().concat(toCaster), inner, opaque, false,
                         budget)) {
            return false;
        }
    }
    return true;
}

// The same area as the union of `rects`, in rectangles that do not overlap: horizontal bands
// between the rectangles' top and bottom edges, each split into the runs the rectangles cover,
// and a run carried on into the next band when that has the same runs.
std::vector<Rect> disjointRects(const std::vector<Rect>& rects) {
    std::vector<double> edges;
    for (const Rect& rect : rects) {
        edges.push_back(rect.minY());
        edges.push_back(rect.maxY());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Rect> pieces;
    std::vector<std::pair<double, double>> previousRuns;
    std::size_t previousFirst = 0;  // the pieces of the previous band start here
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const double top = edges[band];
        const double bottom = edges[band + 1];
        std::vector<std::pair<double, double>> spans;
        for (const Rect& rect : rects) {
            if (rect.minY() <= top && rect.maxY() >= bottom) {
                spans.emplace_back(rect.minX(), rect.maxX());
            }
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<double, double>> runs;
        for (const auto& span : spans) {
            if (!runs.empty() && span.first <= runs.back().second) {
                runs.back().second = std::max(runs.back().second, span.second);
            } else {
                runs.push_back(span);
            }
        }
        if (!runs.empty() && runs == previousRuns && pieces.size() == previousFirst + runs.size() &&
            pieces[previousFirst].maxY() == top) {
            for (std::size_t i = 0; i < runs.size(); ++i) {
                Rect& piece = pieces[previousFirst + i];
                piece.size.height = bottom - piece.origin.y;
            }
            continue;
        }
        previousFirst = pieces.size();
        for (const auto& run : runs) {
            pieces.push_back(Rect{run.first, top, run.second - run.first, bottom - top});
        }
        previousRuns = std::move(runs);
    }
    return pieces;
}

// The blurred alpha of the union of the disjoint device rectangles `pieces` over the mask whose
// top left pixel is (x, y): the blur of each piece is the product of its blurred profiles, and
// the blur of the union their sum. Where a piece's profiles are both whole the sum is too.
void unionShadowMask(cairo_surface_t* mask, const std::vector<Rect>& pieces, int x, int y, double sigma) {
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // The first and one past the last index of a profile's values other than 0, and of its run
    // of 255.
    const auto range = [](const std::vector<std::uint8_t>& profile, std::uint8_t value, bool equal) {
        const auto match = [&](std::uint8_t v) { return equal ? v == value : v != value; };
        const auto first = std::find_if(profile.begin(), profile.end(), match);
        const auto last = std::find_if(profile.rbegin(), profile.rend(), match);
        return std::pair<int, int>(static_cast<int>(first - profile.begin()),
                                   static_cast<int>(profile.size() - static_cast<std::size_t>(last - profile.rbegin())));
    };
    for (const Rect& piece : pieces) {
        std::vector<std::uint8_t> across = edgeProfile(x, width, piece.minX(), piece.maxX());
        std::vector<std::uint8_t> down = edgeProfile(y, height, piece.minY(), piece.maxY());
        if (sigma >= 0.5) {
            gaussianBlurLine(across, sigma);
            gaussianBlurLine(down, sigma);
        }
        const auto [left, right] = range(across, 0, false);
        const auto [top, bottom] = range(down, 0, false);
        auto [wholeLeft, wholeRight] = range(across, 255, true);
        wholeRight = std::max(wholeLeft, wholeRight);
        for (int row = top; row < bottom; ++row) {
            const std::uint32_t weight = down[static_cast<std::size_t>(row)];
            unsigned char* out = data + static_cast<std::ptrdiff_t>(row) * stride;
            for (int column = left; column < right; ++column) {
                if (weight == 255 && column == wholeLeft && wholeRight > wholeLeft) {
                    std::fill(out + wholeLeft, out + wholeRight, 255);
                    column = wholeRight - 1;
                    continue;
                }
                const std::uint32_t sum = out[column] + (across[static_cast<std::size_t>(column)] * weight + 127) / 255;
                out[column] = static_cast<unsigned char>(std::min<std::uint32_t>(sum, 255));
            }
        }
    }
    cairo_surface_mark_dirty(mask);
}

// The blurred alpha of the device rectangle `shape` over the mask whose top left pixel is
// (x, y): one blurred profile across, one down, and their product.
void rectangleShadowMask(cairo_surface_t* mask, const Rect& shape, int x, int y, double sigma) {
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    std::vector<std::uint8_t> across = edgeProfile(x, width, shape.minX(), shape.maxX());
    std::vector<std::uint8_t> down = edgeProfile(y, height, shape.minY(), shape.maxY());
    if (sigma >= 0.5) {
        gaussianBlurLine(across, sigma);
        gaussianBlurLine(down, sigma);
    }
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int row = 0; row < height; ++row) {
        const std::uint32_t weight = down[static_cast<std::size_t>(row)];
        unsigned char* out = data + static_cast<std::ptrdiff_t>(row) * stride;
        for (int column = 0; column < width; ++column) {
            out[column] = static_cast<unsigned char>((across[static_cast<std::size_t>(column)] * weight + 127) / 255);
        }
    }
    cairo_surface_mark_dirty(mask);
}

// A cleared 8-bit mask of width × height, in a buffer of the rasters' pool when there is one and
// the mask is large enough to be pooled (a screen's shadow drawn in every frame of a slide would
// otherwise fault fresh memory in again and again), else of Cairo's own. The buffer goes back
// to the pool with the mask.
class ShadowMask {
public:
    ShadowMask(LayerRasters* pool, int width, int height) : pool_(pool) {
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
        if (pool_ && stride > 0 && height > 0) {
            const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
            pixels_ = pool_->borrow((bytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t), capacity_);
        }
        surface_.reset(pixels_ ? cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.get()),
                                                                    CAIRO_FORMAT_A8, width, height, stride)
                               : cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
            surface_.reset();
        }
    }
    ~ShadowMask() {
        surface_.reset();  // before the pixels it points into
        if (pixels_) {
            pool_->giveBack(std::move(pixels_), capacity_);
        }
    }
    ShadowMask(const ShadowMask&) = delete;
    ShadowMask& operator=(const ShadowMask&) = delete;

    // Null without memory for it.
    cairo_surface_t* get() const { return surface_.get(); }

private:
    LayerRasters* pool_;
    RasterPixels pixels_;
    std::size_t capacity_ = 0;
    SurfacePtr surface_;
};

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

// Reads an 8-bit plane at fractional positions, bilinearly, as zeros outside it. Positions along
// each axis are given once per column and row of the output (index and weight in 1/256).
class PlaneSampler {
public:
    // `plane` is width × height values, row after row; output pixel (u, v) reads the plane at
    // ((u + 0.5 - dx) / scale - 0.5, (v + 0.5 - dy) / scale - 0.5).
    PlaneSampler(const std::vector<std::uint8_t>& plane, int width, int height, int columns, int rows, double dx,
                 double dy, int scale)
        : width_(width + 2), padded_(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2), 0) {
        for (int y = 0; y < height; ++y) {
            std::copy_n(plane.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                        padded_.begin() + static_cast<std::ptrdiff_t>(y + 1) * width_ + 1);
        }
        axis(columns, dx, scale, width, 0, columnIndex_, columnWeight_);
        axis(rows, dy, scale, height, -1, rowIndex_, rowWeight_);
    }

    // The value at output pixel (u, v), 0 to 255.
    std::uint32_t at(int u, int v) const {
        const std::uint8_t* const top = padded_.data() + static_cast<std::ptrdiff_t>(rowIndex_[v]) * width_;
        const std::uint8_t* const bottom = top + width_;
        const int i = columnIndex_[u];
        const std::uint32_t fx = columnWeight_[u];
        const std::uint32_t fy = rowWeight_[v];
        const std::uint32_t upper = top[i] * (256 - fx) + top[i + 1] * fx;
        const std::uint32_t lower = bottom[i] * (256 - fx) + bottom[i + 1] * fx;
        return (upper * (256 - fy) + lower * fy + (1u << 15)) >> 16;
    }
    // Whether row v reads only zeros (above or below the plane).
    bool rowIsEmpty(int v) const { return rowIndex_[v] < 0; }

private:
    // Per output position along an axis: the padded index of the sample before it and the weight
    // of the one after it; `outside` as index where both are outside the plane (0, the padding,
    // reads zeros; -1 marks an empty row).
    static void axis(int count, double shift, int scale, int size, int outside, std::vector<int>& index,
                     std::vector<std::uint32_t>& weight) {
        index.resize(static_cast<std::size_t>(count));
        weight.resize(static_cast<std::size_t>(count));
        for (int u = 0; u < count; ++u) {
            const double at = (u + 0.5 - shift) / scale - 0.5;
            const double below = std::floor(at);
            auto fraction = static_cast<std::uint32_t>(std::lround((at - below) * 256));
            double first = below + 1;  // in the padded plane
            if (fraction == 256) {
                fraction = 0;
                first += 1;
            }
            const bool beyond = first < 0 || first > size;
            index[static_cast<std::size_t>(u)] = beyond ? outside : static_cast<int>(first);
            weight[static_cast<std::size_t>(u)] = beyond ? 0 : fraction;
        }
    }

    int width_;
    std::vector<std::uint8_t> padded_;
    std::vector<int> columnIndex_;
    std::vector<std::uint32_t> columnWeight_;
    std::vector<int> rowIndex_;
    std::vector<std::uint32_t> rowWeight_;
};

// The shadow's colour, straight, 0 to 255, and its alpha (the colour's times the shadow opacity).
struct ShadowPaint {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t alpha;
};

// The premultiplied ARGB pixel of the shadow at coverage m (0 to 255).
inline std::uint32_t shadowPixel(std::uint32_t m, const ShadowPaint& paint) {
    const std::uint32_t a = (m * paint.alpha + 127) / 255;
    return (a << 24) | (((paint.red * a + 127) / 255) << 16) | (((paint.green * a + 127) / 255) << 8) |
           ((paint.blue * a + 127) / 255);
}

// Clear pixels [from, to) of a row take the shadow pixels `pixels` of the coverages in `line`.
void paintClear(std::uint32_t* row, const std::uint32_t* line, int from, int to, const std::uint32_t* pixels) {
    for (int u = from; u < to; ++u) {
        row[u] = pixels[line[u]];
    }
}

// The shadow at the coverages of `line` laid under a row of premultiplied ARGB pixels: only what
// they leave uncovered shows it.
void layUnder(std::uint32_t* row, const std::uint32_t* line, int width, const ShadowPaint& paint) {
    for (int u = 0; u < width; ++u) {
        const std::uint32_t pixel = row[u];
        const std::uint32_t room = 255 - (pixel >> 24);
        if (room == 0 || line[u] == 0) {
            continue;
        }
        const std::uint32_t shadow = shadowPixel(line[u], paint);
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t under = (shadow >> shift) & 0xff;
            out |= (((pixel >> shift) & 0xff) + (under * room + 127) / 255) << shift;
        }
        row[u] = out;
    }
}

// Pixel bounds of a raster's content, in whole pixels.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// The box when the pixels are opaque inside it and clear outside it; nothing otherwise.
std::optional<PixelBox> opaqueBox(const unsigned char* data, int width, int height, int stride) {
    std::optional<PixelBox> box;
    bool ended = false;
    for (int v = 0; v < height; ++v) {
        const auto* const row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(v) * stride);
        int first = 0;
        while (first < width && (row[first] >> 24) == 0) {
            ++first;
        }
        if (first == width) {
            ended = ended || box.has_value();
            continue;
        }
        if (ended) {
            return std::nullopt;  // content in two bands
        }
        int last = width;
        while ((row[last - 1] >> 24) == 0) {
            --last;
        }
        if (!box) {
            box = PixelBox{first, v, last, v};
        } else if (first != box->left || last != box->right) {
            return std::nullopt;
        }
        std::uint32_t all = 0xffffffff;
        for (int u = first; u < last; ++u) {
            all &= row[u];
        }
        if ((all >> 24) != 0xff) {
            return std::nullopt;
        }
        box->bottom = v + 1;
    }
    return box;
}

// The alpha of the pixels, averaged over `scale` × `scale` blocks (1 or 2).
std::vector<std::uint8_t> alphaPlane(const unsigned char* data, int width, int height, int stride, int scale) {
    const int planeWidth = (width + scale - 1) / scale;
    const int planeHeight = (height + scale - 1) / scale;
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(planeWidth) * static_cast<std::size_t>(planeHeight));
    const auto rowAt = [&](int v) {
        return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(v) * stride);
    };
    for (int v = 0; v < planeHeight; ++v) {
        std::uint8_t* const out = plane.data() + static_cast<std::ptrdiff_t>(v) * planeWidth;
        if (scale == 1) {
            const std::uint32_t* const row = rowAt(v);
            for (int u = 0; u < width; ++u) {
                out[u] = static_cast<std::uint8_t>(row[u] >> 24);
            }
            continue;
        }
        // Blocks that stick out of the raster count its clear surroundings.
        const std::uint32_t* const upper = rowAt(2 * v);
        const std::uint32_t* const lower = 2 * v + 1 < height ? rowAt(2 * v + 1) : nullptr;
        for (int u = 0; u < planeWidth; ++u) {
            const int left = 2 * u;
            const int right = std::min(left + 1, width - 1);
            const std::uint32_t rightWeight = left + 1 < width ? 1 : 0;
            std::uint32_t sum = (upper[left] >> 24) + rightWeight * (upper[right] >> 24);
            if (lower) {
                sum += (lower[left] >> 24) + rightWeight * (lower[right] >> 24);
            }
            out[u] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
    }
    return plane;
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
    const Rect reach = ctx.deviceClipBoundingBox().insetBy(-(std::abs(offset.width) + pad), -(std::abs(offset.height) + pad));
    Rect extent = subtreeExtent(layer);
    bool opaqueRectangle = isUpright(ctm) && coversOpaquely(layer, extent);
    if (!opaqueRectangle && isUpright(ctm) && rasters_) {
        // A raster of the layer (drawn while it moved) that found its pixels to be an opaque box
        // on clear ground, and is up to date: the box casts the shadow, whatever paints it.
        if (const std::optional<Rect> box = rasters_->opaqueBox(layer)) {
            extent = *box;
            opaqueRectangle = true;
        }
    }
    // Otherwise the union of the rectangles it paints opaquely, when it draws nothing beyond them.
    std::vector<Rect> shape;  // on the device
    if (!opaqueRectangle && isUpright(ctm)) {
        collectOpaqueRectsByLevel(layer, ctm, kShapeLayerBudget, shape);
        int budget = kShapeLayerBudget;
        if (shape.empty() || !drawsWithin(layer, ctm, std::nullopt, shape, true, budget)) {
            shape.clear();
        }
    }
    Rect painted = shape.empty() ? ctm.apply(extent) : Rect::null();
    for (const Rect& rect : shape) {
        painted = painted.unionWith(rect);
    }
    const Rect content = painted.intersection(reach);
    if (content.isNull() || content.isEmpty()) {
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
    SurfacePtr blurred;
    std::optional<ShadowMask> computed;  // of a rectangle or a union of them
    if (opaqueRectangle || !shape.empty()) {
        computed.emplace(rasters_, width + 2 * pad, height + 2 * pad);
        if (computed->get() && opaqueRectangle) {
            rectangleShadowMask(computed->get(), content, x0 - pad, y0 - pad, sigma);
        } else if (computed->get()) {
            unionShadowMask(computed->get(), disjointRects(shape), x0 - pad, y0 - pad, sigma);
        }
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
            blurred = blurredAlpha(halfDrawn.get(), halfPad, halfSigma);
        }
        maskX = 2.0 * (hx - halfPad);
        maskY = 2.0 * (hy - halfPad);
        maskScale = 2;
    } else {
        drawn = drawOffscreen(layer, x0, y0, width, height, 1);
        if (drawn) {
            blurred = blurredAlpha(drawn.get(), pad, sigma);
        }
    }
    cairo_surface_t* const mask = computed ? computed->get() : blurred.get();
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
            const Rect clip = ctx.deviceClipBoundingBox().unionWith(shape);
            cairo_new_path(cr);
            cairo_rectangle(cr, std::floor(clip.minX()), std::floor(clip.minY()),
                            std::ceil(clip.maxX()) - std::floor(clip.minX()), std::ceil(clip.maxY()) - std::floor(clip.minY()));
            cairo_rectangle(cr, left, top, right - left, bottom - top);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
    } else if (!shape.empty()) {
        // The same around the whole pixels that one of the rectangles covers.
        std::vector<Rect> inside;
        for (const Rect& rect : shape) {
            const double left = std::ceil(rect.minX());
            const double top = std::ceil(rect.minY());
            const double right = std::floor(rect.maxX());
            const double bottom = std::floor(rect.maxY());
            if (right > left && bottom > top) {
                inside.push_back(Rect{left, top, right - left, bottom - top});
            }
        }
        const Rect clip = ctx.deviceClipBoundingBox().unionWith(painted);
        cairo_new_path(cr);
        cairo_rectangle(cr, std::floor(clip.minX()), std::floor(clip.minY()),
                        std::ceil(clip.maxX()) - std::floor(clip.minX()), std::ceil(clip.maxY()) - std::floor(clip.minY()));
        for (const Rect& piece : disjointRects(inside)) {
            cairo_rectangle(cr, piece.minX(), piece.minY(), piece.width(), piece.height());
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    cairo_set_source_rgba(cr, std::clamp(color.r, 0.0, 1.0), std::clamp(color.g, 0.0, 1.0),
                          std::clamp(color.b, 0.0, 1.0), alpha);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_matrix_t toMask;  // device to mask pixels
    cairo_matrix_init_scale(&toMask, 1.0 / maskScale, 1.0 / maskScale);
    cairo_matrix_translate(&toMask, -(maskX + offset.width), -(maskY + offset.height));
    cairo_pattern_set_matrix(pattern, &toMask);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    computed.reset();  // its buffer back in the pool for what the content may raster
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
    // The whole content is needed for the shadow, not only the part in the redrawn area; moving
    // sublayers are drawn as ever (their rasters have the screen's resolution).
    GraphicsContext* const outer = context_;
    LayerRasters* const rasters = rasters_;
    context_ = &subContext;
    rasters_ = nullptr;
    drawContentWhole(layer);
    context_ = outer;
    rasters_ = rasters;
    cairo_surface_flush(drawn.get());
    return drawn;
}


void Renderer::castShadowInRaster(const Layer& layer, LayerRasters::Raster& raster) {
    const Color& shadowColor = layer.presentedShadowColor();
    const double alpha =
        std::clamp(shadowColor.a, 0.0, 1.0) * std::clamp(layer.presentedShadowOpacity(), 0.0, 1.0);
    const auto component = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0) * 255));
    };
    const ShadowPaint paint{component(shadowColor.r), component(shadowColor.g), component(shadowColor.b),
                            component(alpha)};
    const int width = raster.width;
    const int height = raster.height;
    const int stride = cairo_image_surface_get_stride(raster.surface);
    unsigned char* const data = cairo_image_surface_get_data(raster.surface);
    // In the raster's pixels: the layer's space scaled by the resolution.
    const double resolution = raster.resolution;
    const double sigma = std::max(layer.presentedShadowRadius(), 0.0) / 2 * resolution;
    const Size offset = layer.presentedShadowOffset();
    const double dx = offset.width * resolution;
    const double dy = offset.height * resolution;

    const std::optional<PixelBox> box = opaqueBox(data, width, height, stride);
    if (box) {
        // Kept for the shadow of the layer at rest (drawWithShadow), in the layer's space.
        raster.opaqueBox = Rect{(raster.x + box->left) / resolution, (raster.y + box->top) / resolution,
                                (box->right - box->left) / resolution, (box->bottom - box->top) / resolution};
    }
    if (paint.alpha == 0) {
        return;
    }
    if (box) {
        // The content is an opaque rectangle (most often a screen): the shadow is the blurred
        // rectangle, moved by the offset, the product of two blurred edge profiles, and shows only
        // around it, where the raster is clear.
        std::vector<std::uint8_t> across = edgeProfile(0, width, box->left + dx, box->right + dx);
        std::vector<std::uint8_t> down = edgeProfile(0, height, box->top + dy, box->bottom + dy);
        if (sigma >= 0.5) {
            gaussianBlurLine(across, sigma);
            gaussianBlurLine(down, sigma);
        }
        std::uint32_t pixels[256];
        for (std::uint32_t m = 0; m < 256; ++m) {
            pixels[m] = shadowPixel(m, paint);
        }
        std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
        for (int v = 0; v < height; ++v) {
            const std::uint32_t weight = down[static_cast<std::size_t>(v)];
            if (weight == 0) {
                continue;
            }
            for (int u = 0; u < width; ++u) {
                line[static_cast<std::size_t>(u)] = (across[static_cast<std::size_t>(u)] * weight + 127) / 255;
            }
            auto* const row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(v) * stride);
            if (v >= box->top && v < box->bottom) {
                paintClear(row, line.data(), 0, box->left, pixels);
                paintClear(row, line.data(), box->right, width, pixels);
            } else {
                paintClear(row, line.data(), 0, width, pixels);
            }
        }
        return;
    }

    // Otherwise the alpha of the content, at half resolution for a wide blur, blurred, and laid
    // under the content.
    const int scale = sigma >= kHalfResolutionSigma ? 2 : 1;
    const int planeWidth = (width + scale - 1) / scale;
    const int planeHeight = (height + scale - 1) / scale;
    std::vector<std::uint8_t> plane = alphaPlane(data, width, height, stride, scale);
    if (sigma / scale >= 0.5) {
        gaussianBlur(plane.data(), planeWidth, planeHeight, planeWidth, sigma / scale);
    }
    const PlaneSampler sampler(plane, planeWidth, planeHeight, width, height, dx, dy, scale);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
    for (int v = 0; v < height; ++v) {
        if (sampler.rowIsEmpty(v)) {
            continue;
        }
        for (int u = 0; u < width; ++u) {
            line[static_cast<std::size_t>(u)] = sampler.at(u, v);
        }
        layUnder(reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(v) * stride), line.data(), width,
                 paint);
    }
}

}  // namespace kit
