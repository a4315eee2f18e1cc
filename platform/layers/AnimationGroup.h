#pragma once

#include "platform/layers/Animation.h"

#include <memory>
#include <vector>

namespace kit {

// Animations run together on one timeline: the group's time (after its own timing function,
// repeats and fill) is the time its children see, each from its own begin time within the group.
// Children apply in their order, later ones over earlier ones. A child's duration of 0 takes the
// group's. Children's delegates and removal flags are not used; the group's are.
class AnimationGroup : public Animation {
public:
    AnimationGroup() = default;
    AnimationGroup(const AnimationGroup& other);
    AnimationGroup& operator=(const AnimationGroup& other);

    std::shared_ptr<Animation> copy() const override { return std::make_shared<AnimationGroup>(*this); }

    const std::vector<std::shared_ptr<const Animation>>& animations() const { return animations_; }
    // The group keeps copies.
    void setAnimations(const std::vector<std::shared_ptr<const Animation>>& animations);

protected:
    void apply(double iterationTime, double duration, PresentationValues& values) const override;

private:
    std::vector<std::shared_ptr<const Animation>> animations_;
};

}  // namespace kit
