// View's animation blocks; the work is done by ViewAnimationBlock.

#include "platform/ui/View.h"
#include "platform/ui/ViewAnimationBlock.h"

namespace kit {

// Without options the curve is ease in and out. Inside an animating block the outer duration
// replaces the one given here, as no override flag is set.
void View::animateWithDuration(double duration, const Animations& animations, AnimationCompletion completion) {
    ViewAnimationBlock::animate(duration, 0, ViewAnimationOptions::None, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, ViewAnimationOptions options,
                               const Animations& animations, AnimationCompletion completion) {
    ViewAnimationBlock::animate(duration, delay, options, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, double dampingRatio, double initialVelocity,
                               ViewAnimationOptions options, const Animations& animations,
                               AnimationCompletion completion) {
    // The spring takes the place of the options' curve. Inside an animating block it gives way to
    // the outer block's spring or curve unless OverrideInheritedCurve is set.
    ViewAnimationBlock::animate(duration, delay, options, animations, std::move(completion),
                                ViewAnimationBlock::Spring{dampingRatio, initialVelocity});
}

void View::performWithoutAnimation(const Animations& actions) {
    ViewAnimationBlock::performWithoutAnimation(actions);
}

}  // namespace kit
