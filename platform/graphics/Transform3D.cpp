/*
 * Builds, combines and inverts 4x4 transforms and maps points through them. Products and inverses
 * work on a flat row-major array of 16 doubles, with element (row, col) at row * 4 + col, and the
 * result is copied back into the named fields. The translated, scaled and rotated variants each
 * build a simple matrix and concatenate it with this one. No operation changes its operands.
 */
#include "platform/graphics/Transform3D.h"

#include <array>
#include <cmath>

namespace kit {

namespace {

using Matrix = std::array<double, 16>;

Matrix toArray(const Transform3D& t) {
    return {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
}

Transform3D fromArray(const Matrix& m) {
    Transform3D t;
    t.m11 = m[0];
    t.m12 = m[1];
    t.m13 = m[2];
    t.m14 = m[3];
    t.m21 = m[4];
    t.m22 = m[5];
    t.m23 = m[6];
    t.m24 = m[7];
    t.m31 = m[8];
    t.m32 = m[9];
    t.m33 = m[10];
    t.m34 = m[11];
    t.m41 = m[12];
    t.m42 = m[13];
    t.m43 = m[14];
    t.m44 = m[15];
    return t;
}

}  // namespace

Transform3D Transform3D::rotationZ(double radians) {
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    Transform3D t;
    // With row vectors (1, 0) maps to (cs, sn), so a quarter turn takes it to about (0, 1), which
    // is down on a y-down screen.
    t.m11 = cs;
    t.m12 = sn;
    t.m21 = -sn;
    t.m22 = cs;
    return t;
}

Transform3D Transform3D::concat(const Transform3D& other) const {
    const Matrix x = toArray(*this);
    const Matrix y = toArray(other);
    Matrix r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += x[row * 4 + k] * y[k * 4 + col];
            }
            r[row * 4 + col] = sum;
        }
    }
    return fromArray(r);
}

// The translation is the left operand and so applies first: scale(2, 2).translated(10, 0) maps the
// origin to (20, 0), not (10, 0).
Transform3D Transform3D::translated(double tx, double ty, double tz) const {
    return translation(tx, ty, tz).concat(*this);
}

Transform3D Transform3D::scaled(double sx, double sy, double sz) const {
    return scale(sx, sy, sz).concat(*this);
}

Transform3D Transform3D::rotatedZ(double radians) const {
    return rotationZ(radians).concat(*this);
}

std::optional<Transform3D> Transform3D::inverted() const {
    // Gauss-Jordan elimination with partial pivoting on [M | I].
    Matrix m = toArray(*this);
    Matrix inv = toArray(identity());
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            // Taking the largest remaining entry limits rounding error and finds a usable row when
            // the diagonal entry is zero.
            if (std::fabs(m[row * 4 + col]) > std::fabs(m[pivot * 4 + col])) {
                pivot = row;
            }
        }
        const double p = m[pivot * 4 + col];
        // The zero test is exact: scale(0, 1) gives nothing, while a nearly singular matrix is
        // still inverted, with very large entries.
        if (p == 0 || !std::isfinite(p)) {
            return std::nullopt;
        }
        if (pivot != col) {
            for (int k = 0; k < 4; ++k) {
                std::swap(m[pivot * 4 + k], m[col * 4 + k]);
                std::swap(inv[pivot * 4 + k], inv[col * 4 + k]);
            }
        }
        for (int k = 0; k < 4; ++k) {
            m[col * 4 + k] /= p;
            inv[col * 4 + k] /= p;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) {
                continue;
            }
            // Copied before the loop, because the step with k == col overwrites this entry while
            // later steps still need the factor.
            const double f = m[row * 4 + col];
            if (f == 0) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                m[row * 4 + k] -= f * m[col * 4 + k];
                inv[row * 4 + k] -= f * inv[col * 4 + k];
            }
        }
    }
    return fromArray(inv);
}

Point Transform3D::apply(Point p) const {
    const double x = p.x * m11 + p.y * m21 + m41;
    const double y = p.x * m12 + p.y * m22 + m42;
    const double w = p.x * m14 + p.y * m24 + m44;
    // Dividing by 1 would change nothing and dividing by 0 would give infinities or NaN, so in
    // both cases x and y are returned undivided.
    if (w == 0 || w == 1) {
        return {x, y};
    }
    return {x / w, y / w};
}

}  // namespace kit
