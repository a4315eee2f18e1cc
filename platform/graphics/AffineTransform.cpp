/*
 * Holds the operations that need trigonometry, a division or a loop over corners; the rest are
 * constexpr in the header.
 */
#include "platform/graphics/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace kit {

AffineTransform AffineTransform::rotation(double radians) {
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::rotated(double radians) const {
    return rotation(radians).concat(*this);
}

// The translation is undone after the linear part is inverted. Scaling by 2 with tx 10 has
// determinant 4 and inverts to scale 0.5 with tx -5, so x = 3 goes to 16 and back to 3.
std::optional<AffineTransform> AffineTransform::inverted() const {
    const double det = determinant();
    if (det == 0 || !std::isfinite(det)) {
        return std::nullopt;
    }
    const double ia = d / det;
    const double ib = -b / det;
    const double ic = -c / det;
    const double id = a / det;
    return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull()) {
        return r;
    }
    const Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                              apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    // Starting from a corner, not from zero, keeps the origin out of the box unless the rectangle
    // reaches it.
    double x0 = corners[0].x;
    double x1 = corners[0].x;
    double y0 = corners[0].y;
    double y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kit
