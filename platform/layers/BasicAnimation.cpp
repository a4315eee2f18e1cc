/*
 * Works out a start and an end value from whichever of from, to and by are set, blends them at the
 * iteration's fraction and writes the result over the value read at the key path.
 */
#include "platform/layers/BasicAnimation.h"

#include "platform/layers/AnimatableValueMath.h"
#include "platform/layers/PresentationValues.h"

namespace kit {

void BasicAnimation::apply(double iterationTime, double duration, PresentationValues& values) const {
    const auto below = values.read(parsedKeyPath());
    if (!below) {
        return;
    }
    std::optional<AnimatableValue> start;
    std::optional<AnimatableValue> end;
    // Pairs are tested before single values, so with all three set by is ignored.
    if (from_ && to_) {
        start = from_;
        end = to_;
    } else if (from_ && by_) {
        start = from_;
        end = addValues(*from_, *by_);
    } else if (to_ && by_) {
        start = subtractValues(*to_, *by_);
        end = to_;
    } else if (from_) {
        start = from_;
        end = below;
    } else if (to_) {
        start = below;
        end = to_;
    } else if (by_) {
        start = below;
        end = addValues(*below, *by_);
    } else {
        return;
    }
    if (!start || !end) {
        return;
    }
    if (const auto value = interpolateValues(*start, *end, fractionAt(iterationTime, duration))) {
        writeValue(*value, *below, values);
    }
}

}  // namespace kit
