#pragma once

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/DampedSpring.h"

namespace kit {

// A basic animation paced by a damped spring instead of a timing curve: the value swings past
// the end and back (under-damped) or creeps in (damping ratio 1 or more), as DampedSpring
// describes. The spring runs on real seconds from the start of each iteration; the duration only
// says when the animation ends, so it is usually set to settlingDuration().
class SpringAnimation : public BasicAnimation {
public:
    explicit SpringAnimation(std::string_view keyPath = {}) : BasicAnimation(keyPath) {}

    std::shared_ptr<Animation> copy() const override { return std::make_shared<SpringAnimation>(*this); }

    double mass() const { return spring_.mass(); }
    void setMass(double mass);
    double stiffness() const { return spring_.stiffness(); }
    void setStiffness(double stiffness);
    double damping() const { return spring_.damping(); }
    void setDamping(double damping);
    // In changes per second: 1 covers the whole change in one second.
    double initialVelocity() const { return spring_.initialVelocity(); }
    void setInitialVelocity(double velocity);
    void setSpring(const DampedSpring& spring) { spring_ = spring; }
    const DampedSpring& spring() const { return spring_; }

    double settlingDuration() const { return spring_.settlingDuration(); }

protected:
    double fractionAt(double iterationTime, double duration) const override;

private:
    DampedSpring spring_{1, 100, 10, 0};
};

}  // namespace kit
