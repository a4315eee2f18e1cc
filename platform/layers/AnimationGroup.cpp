/*
 * Plays a list of child animations on one shared time line, holding its own copy of each child so
 * that copied groups share none.
 */
#include "platform/layers/AnimationGroup.h"

namespace kit {

AnimationGroup::AnimationGroup(const AnimationGroup& other) : Animation(other) {
    setAnimations(other.animations_);
}

AnimationGroup& AnimationGroup::operator=(const AnimationGroup& other) {
    if (this != &other) {
        Animation::operator=(other);
        setAnimations(other.animations_);
    }
    return *this;
}

// Nulls are dropped here because apply() dereferences every entry unchecked. The copies are
// complete before animations_ is replaced, so passing in the group's own list works.
void AnimationGroup::setAnimations(const std::vector<std::shared_ptr<const Animation>>& animations) {
    std::vector<std::shared_ptr<const Animation>> copies;
    copies.reserve(animations.size());
    for (const auto& animation : animations) {
        if (animation) {
            copies.push_back(animation->copy());
        }
    }
    animations_ = std::move(copies);
}

void AnimationGroup::apply(double iterationTime, double duration, PresentationValues& values) const {
    const double groupTime = fractionAt(iterationTime, duration) * duration;
    for (const auto& animation : animations_) {
        // A child's begin time counts from the group's start: at group time 0.75, a child
        // beginning at 0.5 is applied at 0.25, and at group time 0.25 it gets -0.25.
        animation->applyAt(groupTime - animation->beginTime(), duration, values);
    }
}

}  // namespace kit
