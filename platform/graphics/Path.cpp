/*
 * Keeps a path as a list of move, line, curve and close elements, and builds, measures, trims,
 * transforms and hit-tests it or replays it into a Cairo context. The building calls end in
 * append, which refuses elements with non-finite points, so the measuring code can rely on finite
 * input. Elements store no start point of their own, so the methods that walk the list carry the
 * current point along and, where a close matters, the start of the subpath. Quadratic curves are
 * stored as such and raised to cubics when measured or drawn, which lets one set of cubic helpers
 * serve both kinds.
 */
#include "platform/graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Control-point distance of a quarter-circle cubic, per unit radius.
constexpr double kCircleKappa = 0.5522847498307936;
// How close a flattened curve's length must get, in points.
constexpr double kLengthTolerance = 1e-3;

bool isFinite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// A self-contained segment: p0 and p3 are the ends, p1 and p2 the control points. Unlike a stored
// element it includes its start.
struct Cubic {
    Point p0, p1, p2, p3;
};

// Gives exactly the same curve, not an approximation: each cubic control lies two thirds of the
// way from an end to the quadratic's control. For (0,0), (3,6), (6,0) the controls become (2,4)
// and (4,4).
Cubic quadToCubic(Point p0, Point control, Point end) {
    return {p0, lerp(p0, control, 2.0 / 3), lerp(end, control, 2.0 / 3), end};
}

// de Casteljau split at t: the two halves.
std::pair<Cubic, Cubic> split(const Cubic& c, double t) {
    const Point a = lerp(c.p0, c.p1, t);
    const Point b = lerp(c.p1, c.p2, t);
    const Point d = lerp(c.p2, c.p3, t);
    const Point ab = lerp(a, b, t);
    const Point bd = lerp(b, d, t);
    const Point m = lerp(ab, bd, t);
    return {Cubic{c.p0, a, ab, m}, Cubic{m, bd, d, c.p3}};
}

// Cuts away the part before t0, then rescales t1 to what remains. For 0.25 to 0.75 the second cut
// is at (0.75 - 0.25) / (1 - 0.25) = 2/3 of the right-hand piece.
Cubic subCubic(const Cubic& c, double t0, double t1) {
    Cubic right = t0 > 0 ? split(c, t0).second : c;
    if (t1 >= 1) {
        return right;
    }
    // The test for t0 keeps the division away from zero when nothing is left to the right of the
    // first cut.
    const double t = t0 >= 1 ? 0 : (t1 - t0) / (1 - t0);
    return split(right, t).first;
}

// A cubic is at least as long as its chord and at most as long as its control polygon. Once the
// two differ by no more than the tolerance their mean is taken, which is off by at most half of it
// for that piece; otherwise both halves are measured. The depth limit ends the recursion where the
// gap does not close, as can happen with very large coordinates.
double cubicLength(const Cubic& c, int depth = 0) {
    const double chord = distance(c.p0, c.p3);
    const double polygon = distance(c.p0, c.p1) + distance(c.p1, c.p2) + distance(c.p2, c.p3);
    if (polygon - chord <= kLengthTolerance || depth >= 24) {
        return (chord + polygon) / 2;
    }
    const auto [left, right] = split(c, 0.5);
    return cubicLength(left, depth + 1) + cubicLength(right, depth + 1);
}

// The parameter at which the curve's length from its start reaches `target`.
double cubicParameterAtLength(const Cubic& c, double target, double total) {
    // The ends return exactly 0 and 1, without the small error of the search below.
    if (target <= 0) {
        return 0;
    }
    if (target >= total) {
        return 1;
    }
    // Bisection works because length grows with the parameter. The interval falls below 1e-10
    // after 34 halvings, so the count of 40 is just a backstop. Each step measures a curve again,
    // which makes this costly compared with the other helpers.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 40 && hi - lo > 1e-10; ++i) {
        const double mid = (lo + hi) / 2;
        if (cubicLength(split(c, mid).first) < target) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

// Roots in (0, 1) of a·t² + b·t + c.
int quadraticRootsInUnit(double a, double b, double c, double roots[2]) {
    int n = 0;
    // The ends 0 and 1 are left out because the caller adds the end points itself. At most two
    // values are kept, which is what the roots array holds.
    auto keep = [&](double t) {
        if (t > 0 && t < 1) {
            roots[n++] = t;
        }
    };
    // With almost no squared term the formula below would divide by nearly zero, so the equation
    // is solved as a line. If the linear term vanishes as well, no single root exists and none is
    // given.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) {
            keep(-c / b);
        }
        return n;
    }
    const double disc = b * b - 4 * a * c;
    // No real root means that the curve does not turn back on this axis, so its ends bound it
    // there.
    if (disc < 0) {
        return n;
    }
    const double s = std::sqrt(disc);
    keep((-b + s) / (2 * a));
    keep((-b - s) / (2 * a));
    return n;
}

// Evaluates the curve directly from its Bernstein weights; at t = 0.5 they are 1/8, 3/8, 3/8 and
// 1/8.
Point cubicAt(const Cubic& c, double t) {
    const double u = 1 - t;
    const double w0 = u * u * u;
    const double w1 = 3 * u * u * t;
    const double w2 = 3 * u * t * t;
    const double w3 = t * t * t;
    return {w0 * c.p0.x + w1 * c.p1.x + w2 * c.p2.x + w3 * c.p3.x,
            w0 * c.p0.y + w1 * c.p1.y + w2 * c.p2.y + w3 * c.p3.y};
}

// The flag tells an empty box from one at the origin. Without it the initial zeros would pull
// (0,0) into each result; with no points added, rect() gives the null rectangle.
struct BoxBuilder {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;

    void add(Point p) {
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }

    Rect rect() const { return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect::null(); }
};

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double cornerRadius) {
    Path p;
    p.addRoundedRect(r, cornerRadius);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Path p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

// One non-finite coordinate drops the whole element silently, and the next element then continues
// from the point before it. A close has no points and passes.
void Path::append(const PathElement& element) {
    for (int i = 0; i < element.pointCount(); ++i) {
        if (!isFinite(element.points[i])) {
            return;
        }
    }
    elements_.push_back(element);
}

// Empty for an empty path. After a close the pen is back at the last move's point, so the walk
// remembers that as well.
std::optional<Point> Path::currentPoint() const {
    std::optional<Point> current;
    Point start;
    for (const PathElement& e : elements_) {
        if (e.type == PathElement::Type::CloseSubpath) {
            current = start;
        } else {
            current = e.endPoint();
            if (e.type == PathElement::Type::MoveTo) {
                start = e.points[0];
            }
        }
    }
    return current;
}

// Looks just at whether the path is empty. After a close nothing is added, because the next
// segment continues from the start of the closed subpath.
void Path::startSubpathIfNeeded(Point p) {
    if (elements_.empty()) {
        moveTo(p);
    }
}

void Path::moveTo(Point p) {
    append({PathElement::Type::MoveTo, {p}});
}

void Path::lineTo(Point p) {
    if (!isFinite(p)) {
        return;
    }
    if (elements_.empty()) {
        // With no current point there is nothing to draw from, so the first line merely sets the
        // start.
        moveTo(p);
        return;
    }
    append({PathElement::Type::LineTo, {p}});
}

void Path::quadCurveTo(Point control, Point end) {
    // Tested before startSubpathIfNeeded, and not left to append: otherwise a bad end point would
    // drop the curve but leave a stray move behind. curveTo does the same.
    if (!isFinite(control) || !isFinite(end)) {
        return;
    }
    startSubpathIfNeeded(control);
    append({PathElement::Type::QuadCurveTo, {control, end}});
}

void Path::curveTo(Point control1, Point control2, Point end) {
    if (!isFinite(control1) || !isFinite(control2) || !isFinite(end)) {
        return;
    }
    startSubpathIfNeeded(control1);
    append({PathElement::Type::CurveTo, {control1, control2, end}});
}

void Path::closeSubpath() {
    // A close with nothing before it, or straight after another close, would have no effect and is
    // not stored.
    if (elements_.empty() || elements_.back().type == PathElement::Type::CloseSubpath) {
        return;
    }
    elements_.push_back({PathElement::Type::CloseSubpath, {}});
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    if (!isFinite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle)) {
        return;
    }
    // Angles are in radians, and clockwise means increasing angle. A sweep with the wrong sign is
    // brought round by a turn: clockwise from 3π/2 to 0 gives -3π/2 + 2π = π/2, and
    // counterclockwise from 0 to π/2 gives π/2 - 2π = -3π/2. A longer sweep in the right direction
    // is cut to one full turn.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        if (sweep < 0) {
            sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
        }
        sweep = std::min(sweep, kTwoPi);
    } else {
        if (sweep > 0) {
            sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
        }
        sweep = std::max(sweep, -kTwoPi);
    }

    auto pointAt = [&](double angle) {
        return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    const Point start = pointAt(startAngle);
    if (elements_.empty()) {
        moveTo(start);
    } else {
        // Joins the arc to what is already there with a straight line. addRoundedRect depends on
        // this for its edges.
        lineTo(start);
    }
    if (sweep == 0) {
        return;
    }

    // One cubic per quarter turn at most, which keeps the fit to the circle close: a sweep of 3π/4
    // gives 1.5, so 2 pieces. The small subtraction stops rounding noise from turning an exact
    // quarter into two.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / pieces;
    // Distance of the control points along the tangent, about 0.5523 of the radius for a quarter
    // turn. It takes the sign of step, so the same formulas below serve both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double a0 = startAngle;
    for (int i = 0; i < pieces; ++i) {
        // The last piece ends at the computed final angle, so rounding from the repeated additions
        // does not shift the arc's end.
        const double a1 = (i == pieces - 1) ? startAngle + sweep : a0 + step;
        const Point p0 = pointAt(a0);
        const Point p3 = pointAt(a1);
        const Point c1{p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)};
        const Point c2{p3.x + k * std::sin(a1), p3.y - k * std::cos(a1)};
        append({PathElement::Type::CurveTo, {c1, c2, p3}});
        a0 = a1;
    }
}

void Path::addRect(const Rect& r) {
    if (r.isNull()) {
        return;
    }
    // The corner order fixes the winding direction, which counts when the rectangle shares a path
    // with other shapes under the winding rule. It matches the increasing-angle direction of the
    // rounded rectangle and the ellipse.
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& r, double cornerRadius) {
    if (r.isNull()) {
        return;
    }
    // At most half the shorter side, so opposite corners cannot overlap: a 100 × 40 rectangle
    // asked for 50 gets 20. NaN survives the min and max, and the negated comparison below sends
    // it, like 0, to the plain rectangle.
    const double radius = std::min(std::max(cornerRadius, 0.0), std::min(r.width(), r.height()) / 2);
    if (!(radius > 0)) {
        addRect(r);
        return;
    }
    const double pi = std::numbers::pi;
    const double x0 = r.minX();
    const double y0 = r.minY();
    const double x1 = r.maxX();
    const double y1 = r.maxY();
    // Starts just after the top-left corner. Each addArc first draws a line to its own start,
    // which supplies the four straight edges, and the last arc ends where this move began.
    moveTo({x0 + radius, y0});
    addArc({x1 - radius, y0 + radius}, radius, -pi / 2, 0, true);
    addArc({x1 - radius, y1 - radius}, radius, 0, pi / 2, true);
    addArc({x0 + radius, y1 - radius}, radius, pi / 2, pi, true);
    addArc({x0 + radius, y0 + radius}, radius, pi, 3 * pi / 2, true);
    closeSubpath();
}

void Path::addEllipse(const Rect& r) {
    if (r.isNull()) {
        return;
    }
    const double cx = r.midX();
    const double cy = r.midY();
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    // Each axis scales the circle constant by its own radius, so four cubics fit an ellipse as
    // well as they fit a circle.
    const double kx = rx * kCircleKappa;
    const double ky = ry * kCircleKappa;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addPath(const Path& other, const AffineTransform& transform) {
    const bool identity = transform.isIdentity();
    // Elements are copied with their own moves, so no line joins them to the existing path. Going
    // through append drops those that the transform has made non-finite.
    for (PathElement e : other.elements_) {
        if (!identity) {
            for (int i = 0; i < e.pointCount(); ++i) {
                e.points[i] = transform.apply(e.points[i]);
            }
        }
        append(e);
    }
}

// Includes control points, so it may be larger than what is drawn: a quadratic from (0,0) over
// (5,10) to (10,0) has height 10 here but 5 in pathBoundingBox.
Rect Path::boundingBox() const {
    BoxBuilder box;
    for (const PathElement& e : elements_) {
        for (int i = 0; i < e.pointCount(); ++i) {
            box.add(e.points[i]);
        }
    }
    return box.rect();
}

// Bounds the curve itself. On each axis a curve can only be extreme at an end or where its
// derivative is zero, so those points are enough. A move counts even when nothing is drawn from
// it.
Rect Path::pathBoundingBox() const {
    BoxBuilder box;
    Point current;
    Point start;
    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                current = start = e.points[0];
                box.add(current);
                break;
            case PathElement::Type::LineTo:
                current = e.points[0];
                box.add(current);
                break;
            case PathElement::Type::QuadCurveTo:
            case PathElement::Type::CurveTo: {
                const Cubic c = e.type == PathElement::Type::CurveTo
                                    ? Cubic{current, e.points[0], e.points[1], e.points[2]}
                                    : quadToCubic(current, e.points[0], e.points[1]);
                // The segment's start needs no adding, as the element that led there has put it in
                // the box.
                box.add(c.p3);
                double roots[2];
                // Derivative / 3 per axis: a·t² + b·t + c.
                const double ax = c.p3.x - 3 * c.p2.x + 3 * c.p1.x - c.p0.x;
                const double bx = 2 * (c.p2.x - 2 * c.p1.x + c.p0.x);
                const double cx = c.p1.x - c.p0.x;
                for (int i = 0, n = quadraticRootsInUnit(ax, bx, cx, roots); i < n; ++i) {
                    box.add(cubicAt(c, roots[i]));
                }
                const double ay = c.p3.y - 3 * c.p2.y + 3 * c.p1.y - c.p0.y;
                const double by = 2 * (c.p2.y - 2 * c.p1.y + c.p0.y);
                const double cy = c.p1.y - c.p0.y;
                for (int i = 0, n = quadraticRootsInUnit(ay, by, cy, roots); i < n; ++i) {
                    box.add(cubicAt(c, roots[i]));
                }
                current = c.p3;
                break;
            }
            case PathElement::Type::CloseSubpath:
                current = start;
                break;
        }
    }
    return box.rect();
}

void Path::applyTransform(const AffineTransform& t) {
    // Moving just the stored points is enough, because an affine map of a Bézier curve is the
    // curve of the mapped points.
    for (PathElement& e : elements_) {
        for (int i = 0; i < e.pointCount(); ++i) {
            e.points[i] = t.apply(e.points[i]);
        }
    }
    // An extreme transform can overflow a coordinate. Removing such elements restores the
    // finite-points rule that append keeps for new ones.
    std::erase_if(elements_, [](const PathElement& e) {
        for (int i = 0; i < e.pointCount(); ++i) {
            if (!isFinite(e.points[i])) {
                return true;
            }
        }
        return false;
    });
}

Path Path::transformed(const AffineTransform& t) const {
    Path copy = *this;
    copy.applyTransform(t);
    return copy;
}

bool Path::contains(Point p, FillRule rule) const {
    if (elements_.empty() || !isFinite(p)) {
        return false;
    }
    // The tiny surface exists only to obtain a context. cairo_in_fill tests the path's geometry
    // without regard to surface size or clip, so points far outside one pixel work too. Open
    // subpaths count as closed, as they do when filling.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    appendTo(cr);
    const bool inside = cairo_in_fill(cr, p.x, p.y) != 0;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

// Moves add nothing, and a close adds the line back to the subpath's start, so a 10 × 5 rectangle
// measures 30. trimmed walks the same lengths and relies on this total.
double Path::length() const {
    double total = 0;
    Point current;
    Point start;
    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                current = start = e.points[0];
                break;
            case PathElement::Type::LineTo:
                total += distance(current, e.points[0]);
                current = e.points[0];
                break;
            case PathElement::Type::QuadCurveTo:
                total += cubicLength(quadToCubic(current, e.points[0], e.points[1]));
                current = e.points[1];
                break;
            case PathElement::Type::CurveTo:
                total += cubicLength({current, e.points[0], e.points[1], e.points[2]});
                current = e.points[2];
                break;
            case PathElement::Type::CloseSubpath:
                total += distance(current, start);
                current = start;
                break;
        }
    }
    return total;
}

Path Path::trimmed(double startFraction, double endFraction) const {
    // Fractions outside 0 to 1 are clamped and NaN counts as 0, so a NaN end gives an empty
    // result.
    const double from = std::clamp(std::isnan(startFraction) ? 0.0 : startFraction, 0.0, 1.0);
    const double to = std::clamp(std::isnan(endFraction) ? 0.0 : endFraction, 0.0, 1.0);
    // Returning a copy for the full range keeps the elements exactly and skips the measuring.
    if (from <= 0 && to >= 1) {
        return *this;
    }
    Path out;
    const double total = length();
    if (!(to > from) || total <= 0) {
        return out;
    }
    // The range in length units. For a 10 × 5 rectangle at the origin, 0.25 to 0.75 means 7.5 to
    // 22.5 of 30: the output moves to (7.5,0), then draws to (10,0), (10,5) and (2.5,5).
    const double a = from * total;
    const double b = to * total;

    double walked = 0;
    Point current;
    Point start;
    bool penDown = false;          // the output's pen sits where the input's does
    bool subpathWhole = false;     // the output holds this subpath from its very start

    // Emits the part of one segment of length `len` that falls in [a, b]. `piece(t0, t1)` gives the
    // segment between two of its parameters; `parameterAt(l)` the parameter at a length into it.
    auto visit = [&](double len, auto&& parameterAt, auto&& emit) -> bool {
        const double s0 = walked;
        const double s1 = walked + len;
        // Advanced for skipped segments as well, since the next segment's position depends on it.
        walked = s1;
        // Returns before parameterAt could divide by a zero length. The answer tells the caller
        // whether the output has reached this point.
        if (len <= 0) {
            return penDown;
        }
        // A segment that merely touches the range at one end contributes nothing.
        if (s1 <= a || s0 >= b) {
            if (s0 >= b) {
                penDown = false;
            }
            return false;
        }
        // The parameter is looked up just where the range cuts into the segment. Otherwise it is
        // exactly 0 or 1, which the callbacks compare against to recognise an uncut segment.
        const double t0 = a > s0 ? parameterAt(a - s0) : 0.0;
        const double t1 = b < s1 ? parameterAt(b - s0) : 1.0;
        emit(t0, t1, !penDown);
        if (t0 > 0) {
            subpathWhole = false;
        }
        // A segment cut short leaves the pen up, because the output stopped before the input's
        // current point.
        penDown = t1 >= 1;
        return true;
    };

    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                current = start = e.points[0];
                penDown = false;
                // The start is inside the range when its distance along the path is in [a, b). The
                // move is then written at once, and the first segment needs none of its own.
                subpathWhole = walked >= a && walked < b;
                if (subpathWhole) {
                    out.moveTo(current);
                    penDown = true;
                }
                break;
            case PathElement::Type::LineTo:
            case PathElement::Type::CloseSubpath: {
                // A close is measured and cut as the straight line it draws.
                const Point end = e.type == PathElement::Type::LineTo ? e.points[0] : start;
                const double len = distance(current, end);
                const bool closing = e.type == PathElement::Type::CloseSubpath;
                const bool keptWhole = subpathWhole;
                const bool drawn = visit(
                    len, [&](double l) { return l / len; },
                    [&](double t0, double t1, bool needMove) {
                        if (needMove) {
                            out.moveTo(lerp(current, end, t0));
                        }
                        // A real close would return to the output's last move, which is the right
                        // point only if the subpath was kept from its start. Otherwise the edge is
                        // written as a plain line to the point where it ends.
                        if (closing && keptWhole && t0 == 0 && t1 >= 1) {
                            out.closeSubpath();
                        } else {
                            out.lineTo(lerp(current, end, t1));
                        }
                    });
                // A close that has nothing left to draw still closes a subpath kept whole.
                if (closing && len <= 0 && keptWhole && drawn) {
                    out.closeSubpath();
                }
                current = end;
                break;
            }
            case PathElement::Type::QuadCurveTo:
            case PathElement::Type::CurveTo: {
                const Cubic c = e.type == PathElement::Type::CurveTo
                                    ? Cubic{current, e.points[0], e.points[1], e.points[2]}
                                    : quadToCubic(current, e.points[0], e.points[1]);
                const double len = cubicLength(c);
                visit(
                    len, [&](double l) { return cubicParameterAtLength(c, l, len); },
                    [&](double t0, double t1, bool needMove) {
                        const Cubic piece = (t0 <= 0 && t1 >= 1) ? c : subCubic(c, t0, t1);
                        if (needMove) {
                            out.moveTo(piece.p0);
                        }
                        // An uncut quadratic keeps its type; a cut one is written as the
                        // equivalent cubic piece.
                        if (e.type == PathElement::Type::QuadCurveTo && t0 <= 0 && t1 >= 1) {
                            out.quadCurveTo(e.points[0], e.points[1]);
                        } else {
                            out.curveTo(piece.p1, piece.p2, piece.p3);
                        }
                    });
                current = c.p3;
                break;
            }
        }
    }
    return out;
}

// Adds to whatever path the context already holds; starting a new one, filling and stroking are
// left to the caller. The current point is tracked because Cairo has no quadratic call and the
// conversion needs the segment's start.
void Path::appendTo(cairo_t* cr) const {
    Point current;
    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                current = e.points[0];
                break;
            case PathElement::Type::LineTo:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                current = e.points[0];
                break;
            case PathElement::Type::QuadCurveTo: {
                const Cubic c = quadToCubic(current, e.points[0], e.points[1]);
                cairo_curve_to(cr, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
                current = c.p3;
                break;
            }
            case PathElement::Type::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                               e.points[2].x, e.points[2].y);
                current = e.points[2];
                break;
            case PathElement::Type::CloseSubpath: {
                cairo_close_path(cr);
                double x = 0;
                double y = 0;
                // After a close Cairo stands at the subpath's start, so it is asked for that point
                // instead of keeping a second variable. A quadratic that follows the close begins
                // there.
                cairo_get_current_point(cr, &x, &y);
                current = {x, y};
                break;
            }
        }
    }
}

}  // namespace kit
