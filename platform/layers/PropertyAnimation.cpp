/*
 * Writes an animation's value to its key path, as it is or summed with `below`.
 */
#include "platform/layers/PropertyAnimation.h"

#include "platform/layers/AnimatableValueMath.h"
#include "platform/layers/PresentationValues.h"

namespace kit {

void PropertyAnimation::writeValue(const AnimatableValue& value, const AnimatableValue& below,
                                   PresentationValues& values) const {
    if (!additive_) {
        values.write(keyPath_, value);
    } else if (const auto sum = addValues(below, value)) {
        // When the two cannot be added nothing is written, so the value below stays.
        values.write(keyPath_, *sum);
    }
}

}  // namespace kit
