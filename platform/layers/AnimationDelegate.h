#pragma once

namespace kit {

class Animation;

// Hears when an animation added to a layer starts (after its begin time) and when it stops:
// `finished` is true when it ran to its end, false when it was removed before (by key, by another
// animation added under the same key, with its layer, or when the application went to the
// background). The animation is the copy the layer holds, the same object for both calls. Called on
// the main thread during a frame, never from inside addAnimation or removeAnimation.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;

    virtual void animationDidStart(const Animation& animation);
    virtual void animationDidStop(const Animation& animation, bool finished);
};

}  // namespace kit
