#pragma once

#include "platform/layers/AnimatableValue.h"

namespace kit {

// One animatable property seen by key, for the animation engine: it reads the model value and
// supplies the presentation value that the renderer shows instead while an animation runs.
class AnimatablePropertyBase {
public:
    virtual ~AnimatablePropertyBase() = default;

    virtual AnimatableValue modelValue() const = 0;
    // The presentation value when one is set, else the model value.
    virtual AnimatableValue presentedValue() const = 0;
    virtual bool hasPresentationValue() const = 0;
    // False (and nothing changes) when the value is not of the property's type.
    virtual bool setPresentationValue(const AnimatableValue& value) = 0;
    // Returns whether there was one.
    virtual bool clearPresentationValue() = 0;
};

}  // namespace kit
