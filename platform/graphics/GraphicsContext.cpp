/*
 * Draws paths, gradients, images and text on a Cairo context. Beside Cairo's own saved state it
 * keeps a stack of colours, alpha, blend mode and a suspended flag, and save() and restore() move
 * both stacks in step. Alpha is stored and multiplied in only when something is painted. A
 * transform that would leave the matrix unusable suspends drawing until the enclosing restore(),
 * so that Cairo is not given a matrix that puts it in an error state.
 */
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Cairo takes the values in the order xx, yx, xy, yy, x0, y0, so b goes to yx and c to xy. ctm()
// reads them back in the same order.
cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// A matrix without an inverse, such as a scale of 0, would put the Cairo context in a lasting
// error state. NaN passes the comparison with 0, so the finite checks are needed to reject it.
bool isUsable(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.yx * m.xy;
    return det != 0 && std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// Whether the matrix maps pixels onto pixels: no scale or turn, a whole-pixel shift (Cairo reads
// such a bitmap without filtering).
bool isPixelAligned(const cairo_matrix_t& m) {
    constexpr double tolerance = 1e-9;
    // Here a shift of 10.001 pixels counts as whole and one of 10.01 does not.
    constexpr double shiftTolerance = 1.0 / 512;
    return std::abs(m.xx - 1) < tolerance && std::abs(m.yy - 1) < tolerance && std::abs(m.xy) < tolerance &&
           std::abs(m.yx) < tolerance && std::abs(m.x0 - std::round(m.x0)) < shiftTolerance &&
           std::abs(m.y0 - std::round(m.y0)) < shiftTolerance;
}

// Where a bitmap of `width` x `height` pixels drawn through `m` lands in device space, when that
// is a box of whole pixels (the bitmap scaled along the axes only); empty otherwise.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

PixelBox pixelBox(const cairo_matrix_t& m, int width, int height) {
    constexpr double kSlack = 1e-6;
    // The limit on the size keeps the casts to int below in range. NaN fails the comparisons, so
    // it is never whole.
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < kSlack && std::abs(v) < 1 << 30; };
    const double w = m.xx * width;
    const double h = m.yy * height;
    // The negated comparisons reject NaN as well as zero and mirrored scales. A bitmap 200 pixels
    // wide at scale 0.5 covers 100 whole pixels and can have a box; one of 201 pixels covers 100.5
    // and cannot.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || !whole(m.x0) || !whole(m.y0) || !whole(w) ||
        !whole(h)) {
        return {};
    }
    return {static_cast<int>(std::round(m.x0)), static_cast<int>(std::round(m.y0)), static_cast<int>(std::round(w)),
            static_cast<int>(std::round(h))};
}

cairo_line_cap_t toCairo(LineCap cap) {
    switch (cap) {
        case LineCap::Butt: return CAIRO_LINE_CAP_BUTT;
        case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
        case LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t toCairo(LineJoin join) {
    switch (join) {
        case LineJoin::Miter: return CAIRO_LINE_JOIN_MITER;
        case LineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
        case LineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

// std::clamp would hand NaN back unchanged, so it is caught first; infinities clamp to 0 or 1.
double clamp01(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

}  // namespace

// Holds its own reference to the Cairo context and saves the state it finds, which the destructor
// puts back. The first entry of states_ pairs with that save.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cairo_reference(cr)), states_(1) {
    cairo_save(cr_);
    cairo_set_line_width(cr_, 1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 10);
    cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    // The current path is not part of what cairo_save keeps, so one left by earlier drawing has to
    // be dropped here.
    cairo_new_path(cr_);
}

GraphicsContext::~GraphicsContext() {
    // Saves left open are undone first, so that the cairo_restore below meets the constructor's
    // own save.
    while (states_.size() > 1) {
        restore();
    }
    cairo_restore(cr_);
    cairo_destroy(cr_);
}

bool GraphicsContext::isValid() const {
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

void GraphicsContext::save() {
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void GraphicsContext::restore() {
    // The last entry belongs to the constructor's save. A surplus restore() is ignored, since
    // popping that entry would leave no state and undo the caller's setup.
    if (states_.size() <= 1) {
        return;
    }
    cairo_restore(cr_);
    states_.pop_back();
}

// Applies t in the current user space, ahead of the existing matrix: after translate(10, 0) and
// scale(2, 2), the point (3, 0) lands at (16, 0). Returns false when the transform was not
// applied.
bool GraphicsContext::applyToCtm(const AffineTransform& t) {
    if (state().suspended) {
        return false;
    }
    const cairo_matrix_t m = toCairo(t);
    cairo_matrix_t current;
    cairo_get_matrix(cr_, &current);
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &m, &current);
    if (!isUsable(result)) {
        // The old matrix stays in Cairo, so drawing must stop or it would appear at the wrong
        // place. Nested saves copy the flag, and only a restore() to a state from before it was
        // set clears it.
        state().suspended = true;
        return false;
    }
    cairo_set_matrix(cr_, &result);
    return true;
}

void GraphicsContext::translate(double tx, double ty) {
    applyToCtm(AffineTransform::translation(tx, ty));
}

void GraphicsContext::scale(double sx, double sy) {
    applyToCtm(AffineTransform::scale(sx, sy));
}

void GraphicsContext::rotate(double radians) {
    applyToCtm(AffineTransform::rotation(radians));
}

void GraphicsContext::concat(const AffineTransform& t) {
    applyToCtm(t);
}

AffineTransform GraphicsContext::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void GraphicsContext::setLineWidth(double width) {
    // A width that is negative or not finite becomes 0, with which Cairo strokes nothing.
    cairo_set_line_width(cr_, std::isfinite(width) ? std::max(width, 0.0) : 0.0);
}

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, toCairo(cap));
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, toCairo(join));
}

void GraphicsContext::setMiterLimit(double limit) {
    // Unlike the line width, a limit that is not finite leaves the previous one in force.
    if (std::isfinite(limit)) {
        cairo_set_miter_limit(cr_, limit);
    }
}

// Cairo enters an error state for a dash with a negative length or with lengths that are all 0.
// Such patterns, an empty one, and values that are not finite give a solid line instead.
void GraphicsContext::setLineDash(double phase, std::span<const double> lengths) {
    bool anyPositive = false;
    for (double length : lengths) {
        if (!(length >= 0) || !std::isfinite(length)) {
            cairo_set_dash(cr_, nullptr, 0, 0);
            return;
        }
        anyPositive = anyPositive || length > 0;
    }
    if (!anyPositive || !std::isfinite(phase)) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void GraphicsContext::setStrokeStyle(const StrokeStyle& style) {
    setLineWidth(style.lineWidth);
    setLineCap(style.lineCap);
    setLineJoin(style.lineJoin);
    setMiterLimit(style.miterLimit);
    setLineDash(style.dashPhase, style.dashPattern);
}

void GraphicsContext::setAlpha(double alpha) {
    // Replaces the previous alpha rather than multiplying with it.
    state().alpha = clamp01(alpha);
}

void GraphicsContext::setBlendMode(BlendMode mode) {
    state().blend = mode;
    // The operator is also part of Cairo's saved state, so restore() brings it back together with
    // the blend field.
    cairo_set_operator(cr_, mode == BlendMode::Multiply ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_OVER);
}

// Must run before each fill or stroke, because gradients and images leave colours to be set anew
// and alpha may have changed. A colour of alpha 0.5 under a context alpha of 0.5 paints at 0.25.
void GraphicsContext::setSource(const Color& color) {
    cairo_set_source_rgba(cr_, clamp01(color.r), clamp01(color.g), clamp01(color.b),
                          clamp01(color.a) * state().alpha);
}

void GraphicsContext::replacePath(const Path& path) {
    // Without this the new path would be added to whatever path Cairo still holds.
    cairo_new_path(cr_);
    path.appendTo(cr_);
}

void GraphicsContext::fillPath(const Path& path, FillRule rule) {
    if (state().suspended || path.isEmpty()) {
        return;
    }
    replacePath(path);
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(state().fill);
    cairo_fill(cr_);
}

void GraphicsContext::strokePath(const Path& path) {
    if (state().suspended || path.isEmpty()) {
        return;
    }
    replacePath(path);
    setSource(state().stroke);
    cairo_stroke(cr_);
}

void GraphicsContext::fillRect(const Rect& rect) {
    fillPath(Path::rect(rect));
}

void GraphicsContext::strokeRect(const Rect& rect) {
    strokePath(Path::rect(rect));
}

void GraphicsContext::fillEllipse(const Rect& rect) {
    fillPath(Path::ellipse(rect));
}

void GraphicsContext::strokeEllipse(const Rect& rect) {
    strokePath(Path::ellipse(rect));
}

void GraphicsContext::clip(const Path& path, FillRule rule) {
    if (state().suspended) {
        return;
    }
    // The path is intersected with the clip in force, so a clip can only shrink until restore()
    // brings back the earlier one.
    replacePath(path);
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // An empty path clips everything away, as an empty clip area should.
    cairo_clip(cr_);
}

void GraphicsContext::clipToRect(const Rect& rect) {
    clip(Path::rect(rect));
}

Rect GraphicsContext::clipBoundingBox() const {
    if (state().suspended) {
        return Rect::zero();
    }
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Unlike clipBoundingBox(), this does not look at the suspended flag and still reports Cairo's
// clip.
Rect GraphicsContext::deviceClipBoundingBox() const {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    cairo_save(cr_);
    // Extents are reported in user space, so the identity matrix makes them device pixels. The
    // clip itself does not move with the matrix.
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_restore(cr_);
    return {x0, y0, x1 - x0, y1 - y0};
}

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extendBefore,
                                         bool extendAfter) {
    if (state().suspended || gradient.colors.empty()) {
        return;
    }
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y)) {
        return;
    }
    const std::size_t count = gradient.colors.size();
    // Locations whose number differs from that of the colours are ignored. Three colours then fall
    // at 0, 0.5 and 1, and a lone colour at 0, which avoids dividing by zero.
    const bool useLocations = gradient.locations.size() == count;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (std::size_t i = 0; i < count; ++i) {
        const double location = useLocations ? clamp01(gradient.locations[i])
                                              : (count == 1 ? 0.0 : static_cast<double>(i) / (count - 1));
        const Color& c = gradient.colors[i];
        // Alpha goes into the stops because the gradient is painted below without an alpha of its
        // own.
        cairo_pattern_add_color_stop_rgba(pattern, location, clamp01(c.r), clamp01(c.g), clamp01(c.b),
                                          clamp01(c.a) * state().alpha);
    }
    // Padding continues the end colours without limit; the clip below cuts them off on a side that
    // is not extended.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(cr_);
    if (!extendBefore || !extendAfter) {
        // Limit the paint to the band between the ends (and beyond the extended end), measured
        // along the gradient's axis.
        const double dx = end.x - start.x;
        const double dy = end.y - start.y;
        const double len = std::hypot(dx, dy);
        // Equal ends give no axis to measure along, so nothing is painted unless both sides are
        // extended.
        if (len == 0) {
            cairo_restore(cr_);
            cairo_pattern_destroy(pattern);
            return;
        }
        // Far enough to cover the clip from the start point in any direction.
        double cx0 = 0;
        double cy0 = 0;
        double cx1 = 0;
        double cy1 = 0;
        cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
        // With a start of (0, 0), an end of (100, 0), a clip of 200 by 50 at the origin and only
        // the far side extended, the farthest corner is about 206.2 away. The band then runs from
        // 0 to about 207.2 along the axis and as far to either side.
        double huge = len;
        for (const Point corner : {Point{cx0, cy0}, Point{cx1, cy0}, Point{cx0, cy1}, Point{cx1, cy1}}) {
            huge = std::max(huge, std::hypot(corner.x - start.x, corner.y - start.y));
        }
        huge += 1;
        const double from = extendBefore ? -huge : 0.0;
        const double to = extendAfter ? huge : len;
        cairo_matrix_t axis;
        // Puts the origin at the start point and turns the x axis towards the end. Dividing by the
        // length keeps distances in user units.
        cairo_matrix_init(&axis, dx / len, dy / len, -dy / len, dx / len, start.x, start.y);
        cairo_save(cr_);
        cairo_transform(cr_, &axis);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, from, -huge, to - from, 2 * huge);
        // Cairo converts path points to device space as they are added, and the path outlives the
        // restore. The turned rectangle therefore remains for the clip while the axis matrix is
        // gone.
        cairo_restore(cr_);
        cairo_clip(cr_);
    }
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    if (state().suspended || rect.isEmpty() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0 ||
        state().alpha <= 0) {
        return;
    }
    const Rect r = rect.standardized();
    if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.size.width) ||
        !std::isfinite(r.size.height)) {
        return;
    }
    // Maps the bitmap's pixel grid onto the rectangle: 200 pixels drawn 100 points wide get a
    // scale of 0.5.
    const AffineTransform placement = AffineTransform::scale(r.size.width / image.pixelWidth(),
                                                             r.size.height / image.pixelHeight())
                                          .concat(AffineTransform::translation(r.origin.x, r.origin.y));
    const cairo_matrix_t m = toCairo(placement);
    cairo_matrix_t current;
    cairo_get_matrix(cr_, &current);
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &m, &current);
    if (!isUsable(result)) {
        // The placement concerns this image alone, so an unusable one skips the draw without
        // suspending the context.
        return;
    }
    // A bitmap drawn small is read from a reduced copy, so that the bilinear filter (Cairo's own
    // "good" filter shrinks by convolution, an order of magnitude slower) keeps its detail.
    const double drawnScale = std::min(std::hypot(result.xx, result.yx), std::hypot(result.xy, result.yy));
    int width = 0;
    int height = 0;
    cairo_surface_t* source = image.surfaceForScale(drawnScale, width, height);
    // Pixman blends a resampled bitmap with an alpha by a fast path from ARGB pixels only: from the
    // opaque twin (RGB24) it takes the generic path, several times slower (a full-screen picture
    // fading while it grows). A faded image that is resampled reads its own ARGB bitmap, the same
    // pixels; one drawn pixel for pixel keeps the twin, which blends faster then.
    if (state().alpha < 1 && source == image.drawingSurface() && source != image.surface() &&
        !isPixelAligned(result)) {
        source = image.surface();
    }
    // The matrix was made for the full bitmap, so the pixels of a reduced copy are enlarged first.
    // For a copy 100 pixels wide of a 400-pixel image the factor is 4, and a scale of 0.2 becomes
    // 0.8.
    cairo_matrix_t toReduced;
    cairo_matrix_init_scale(&toReduced, static_cast<double>(image.pixelWidth()) / width,
                            static_cast<double>(image.pixelHeight()) / height);
    cairo_matrix_multiply(&result, &toReduced, &result);
    cairo_save(cr_);
    // A bitmap shrunk onto whole pixels (a background under an animation, drawn again on every
    // frame) is copied from its resampled copy once that is made, with the pixels the scaled
    // draw would make.
    const PixelBox box = pixelBox(result, width, height);
    SurfacePtr copy;
    // An empty box has width 0 and stops here, as does any enlargement. The products are taken in
    // 64 bits because two int sides could overflow.
    if (box.width > 0 && static_cast<long long>(box.width) * box.height < static_cast<long long>(width) * height) {
        copy = image.resampled(source, result.xx, result.yy, box.width, box.height);
    }
    if (copy) {
        // The box is already in device pixels. The matrix is changed before the source is set,
        // because Cairo fixes a source to the user space in force at that moment.
        cairo_identity_matrix(cr_);
        cairo_set_source_surface(cr_, copy.get(), box.x, box.y);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    } else {
        cairo_set_matrix(cr_, &result);
        cairo_set_source_surface(cr_, source, 0, 0);
        // Pad rather than fade at the edges when the bitmap is scaled up.
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0, 0, width, height);
    }
    if (state().alpha >= 1) {
        cairo_fill(cr_);
    } else {
        // cairo_fill takes no alpha, so the rectangle becomes a clip and the paint carries the
        // alpha. The restore below removes that clip.
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, state().alpha);
    }
    cairo_restore(cr_);
}

void GraphicsContext::drawBitmap(const Image& image, const Rect& rect) {
    if (state().suspended || rect.isEmpty()) {
        return;
    }
    const Rect r = rect.standardized();
    // Also confines a suspension: a rectangle that is not finite stops drawing only until the
    // restore below.
    save();
    // Flips the image upside down within the rectangle. For one from y 20 to 70, the image's y 0
    // lands at 70 and its y 50 at 20.
    translate(r.minX(), r.maxY());
    scale(1, -1);
    drawImage(image, {0, 0, r.width(), r.height()});
    restore();
}

void GraphicsContext::drawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    if (state().suspended || rect.isNull() || text.empty()) {
        return;
    }
    const Rect r = rect.standardized();
    // The layout lives for this call only, so text is laid out again on each draw. No clip is set
    // here to hold it inside the rectangle.
    const TextLayout layout(text, style, r.width(), r.height());
    layout.draw(*this, r.origin);
}

}  // namespace kit
