#pragma once

#include "platform/layers/AnimatableValue.h"

#include <optional>

namespace kit {

// Arithmetic on animatable values, for the animations. Each answers nothing when the two values
// are of different kinds.

// The value at `fraction` of the way (0 gives `from`, 1 gives `to`; beyond them for a spring's
// overshoot). Numbers, points, sizes and rectangles mix component by component; colours too,
// kept within 0 and 1; transforms part by part (DecomposedTransform), or entry by entry when one
// cannot be taken apart.
std::optional<AnimatableValue> interpolateValues(const AnimatableValue& from, const AnimatableValue& to,
                                                 double fraction);

// `value` changed by `delta`: component sums; for transforms, `delta` applied first, then `value`.
std::optional<AnimatableValue> addValues(const AnimatableValue& value, const AnimatableValue& delta);

// The value that addValues(result, delta) turns into `value`. Nothing for a transform delta that
// cannot be inverted.
std::optional<AnimatableValue> subtractValues(const AnimatableValue& value, const AnimatableValue& delta);

}  // namespace kit
