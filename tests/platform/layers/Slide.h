#pragma once

#include "platform/graphics/Point.h"
#include "platform/layers/AnimatableValue.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"

#include <string>

namespace kit::test {

// Moves the layer's position from `from` to `to` over `duration` seconds at an even pace, under
// the animation key `key`.
inline void slide(Layer& layer, Point from, Point to, double duration = 1, const std::string& key = "slide") {
    BasicAnimation animation("position");
    animation.setFromValue(AnimatableValue(from));
    animation.setToValue(AnimatableValue(to));
    animation.setDuration(duration);
    layer.addAnimation(animation, key);
}

}  // namespace kit::test
