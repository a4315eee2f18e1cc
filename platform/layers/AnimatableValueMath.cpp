/*
 * Mixes, adds and subtracts values of the same kind for the animations. The public functions first
 * compare the kinds, then treat transforms as matrices or as separate parts, and send the rest
 * through one helper that applies an operation to each component.
 */
#include "platform/layers/AnimatableValueMath.h"

#include "platform/layers/DecomposedTransform.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace kit {

namespace {

double mix(double a, double b, double f) { return a + (b - a) * f; }

constexpr std::array<double Transform3D::*, 16> kTransformEntries{
    &Transform3D::m11, &Transform3D::m12, &Transform3D::m13, &Transform3D::m14,
    &Transform3D::m21, &Transform3D::m22, &Transform3D::m23, &Transform3D::m24,
    &Transform3D::m31, &Transform3D::m32, &Transform3D::m33, &Transform3D::m34,
    &Transform3D::m41, &Transform3D::m42, &Transform3D::m43, &Transform3D::m44,
};

// Applies `op` to each pair of components of two values of the same kind (not transforms).
template <class Op>
AnimatableValue componentwise(const AnimatableValue& a, const AnimatableValue& b, Op op) {
    // The kind of `a` picks the branch, and std::get throws if `b` holds another, so callers
    // compare the indices first.
    return std::visit(
        [&](const auto& x) -> AnimatableValue {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, double>) {
                return op(x, y);
            } else if constexpr (std::is_same_v<T, Point>) {
                return Point{op(x.x, y.x), op(x.y, y.y)};
            } else if constexpr (std::is_same_v<T, Size>) {
                return Size{op(x.width, y.width), op(x.height, y.height)};
            } else if constexpr (std::is_same_v<T, Rect>) {
                return Rect{op(x.origin.x, y.origin.x), op(x.origin.y, y.origin.y), op(x.size.width, y.size.width),
                            op(x.size.height, y.size.height)};
            } else if constexpr (std::is_same_v<T, Color>) {
                return Color{op(x.r, y.r), op(x.g, y.g), op(x.b, y.b), op(x.a, y.a)};
            } else {
                static_assert(std::is_same_v<T, Transform3D>);
                Transform3D t;
                // Reached only when interpolateValues could not take one of the transforms apart.
                for (const auto entry : kTransformEntries) {
                    t.*entry = op(x.*entry, y.*entry);
                }
                return t;
            }
        },
        a);
}

// A fraction beyond 0 to 1 can push a component outside its range: 0.2 to 1.0 at 1.25 gives 1.2,
// kept to 1.
Color clamped(const Color& c) {
    return {std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0),
            std::clamp(c.a, 0.0, 1.0)};
}

}  // namespace

std::optional<AnimatableValue> interpolateValues(const AnimatableValue& from, const AnimatableValue& to,
                                                 double fraction) {
    if (from.index() != to.index()) {
        return std::nullopt;
    }
    if (const auto* a = std::get_if<Transform3D>(&from)) {
        const auto& b = std::get<Transform3D>(to);
        const auto da = DecomposedTransform::of(*a);
        const auto db = DecomposedTransform::of(b);
        // Mixing parts keeps a rotation a rotation, where mixing entries would shrink the layer
        // midway. Both transforms must come apart, or the entries are mixed below.
        if (da && db) {
            return DecomposedTransform::interpolate(*da, *db, fraction).recompose();
        }
    }
    AnimatableValue value = componentwise(from, to, [fraction](double a, double b) { return mix(a, b, fraction); });
    if (auto* color = std::get_if<Color>(&value)) {
        *color = clamped(*color);
    }
    return value;
}

std::optional<AnimatableValue> addValues(const AnimatableValue& value, const AnimatableValue& delta) {
    if (value.index() != delta.index()) {
        return std::nullopt;
    }
    if (const auto* t = std::get_if<Transform3D>(&value)) {
        // The order matters, because transforms do not commute; subtractValues depends on it.
        return std::get<Transform3D>(delta).concat(*t);
    }
    return componentwise(value, delta, [](double a, double b) { return a + b; });
}

std::optional<AnimatableValue> subtractValues(const AnimatableValue& value, const AnimatableValue& delta) {
    if (value.index() != delta.index()) {
        return std::nullopt;
    }
    if (const auto* t = std::get_if<Transform3D>(&value)) {
        const auto inverse = std::get<Transform3D>(delta).inverted();
        if (!inverse) {
            return std::nullopt;
        }
        // Adding `delta` to this puts `delta` in front of its own inverse; the two cancel and
        // leave `value`.
        return inverse->concat(*t);
    }
    return componentwise(value, delta, [](double a, double b) { return a - b; });
}

}  // namespace kit
