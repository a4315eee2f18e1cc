#pragma once

#include "platform/layers/AnimatableValue.h"
#include "platform/ui/ViewAnimationOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Layer;

// The view animation blocks behind View::animateWithDuration: the changes that the block's
// function makes to views (frame, bounds, center, transform, alpha, background colour, and any
// animatable property of a view's layer) take effect at once in the model and are shown animated,
// each by an animation under the property's key from the old value to the new one.
//
// - A delay holds the old values on the screen until the animation begins.
// - The completion is called once, on the main thread, after every animation of the block has
//   stopped: finished = true when all ran to their end, false when one was replaced or removed
//   first. A block that changes nothing, or has no positive duration, applies its changes at once
//   and calls the completion (true) in the next pass of the loop.
// - A property set to the value it already has still animates (and holds the completion for the
//   duration), as on the platform.
// - Blocks nest. An inner block takes the outer block's duration and curve (or spring) unless its
//   options override them; its completion follows its own animations.
// - performWithoutAnimation applies its changes without animation, also inside a block.
// - While a block's animation runs, its view takes no touches unless the block allows user
//   interaction.
// Layers that are not a view's follow their own implicit animations instead. Main thread only.
class ViewAnimationBlock {
public:
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    // A spring instead of a curve: the damping ratio (below 1 overshoots) and the initial velocity
    // in changes per second; it settles at the end of the duration.
    struct Spring {
        double dampingRatio = 1;
        double initialVelocity = 0;
    };

    static void animate(double duration, double delay, ViewAnimationOptions options, const Animations& animations,
                        Completion completion, std::optional<Spring> spring = std::nullopt);
    static void performWithoutAnimation(const Animations& actions);

    // Whether the innermost block animates (false outside blocks and without animation).
    static bool isRecording();
    // For AnimationEngine::layerWillChange: notes, in the innermost block, that a property of a
    // view's layer is about to change. False (nothing noted) outside blocks and without animation.
    static bool recordChange(Layer& layer, std::string_view key);

private:
    struct Change {
        std::weak_ptr<Layer> layer;
        const Layer* address = nullptr;
        std::string key;
        AnimatableValue from;
    };
    struct Block {
        bool animated = false;
        double duration = 0;
        double delay = 0;
        ViewAnimationOptions options = ViewAnimationOptions::None;
        std::optional<Spring> spring;
        std::vector<Change> changes;
    };

    static std::vector<Block>& blocks();
    static void commit(Block& block, Completion completion);
};

}  // namespace kit
