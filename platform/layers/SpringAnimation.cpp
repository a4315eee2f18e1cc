/*
 * Changing one parameter rebuilds the whole spring from the new value and the three current ones,
 * so the order of the setter calls doesn't matter.
 */
#include "platform/layers/SpringAnimation.h"

namespace kit {

void SpringAnimation::setMass(double mass) {
    spring_ = DampedSpring(mass, stiffness(), damping(), initialVelocity());
}

void SpringAnimation::setStiffness(double stiffness) {
    spring_ = DampedSpring(mass(), stiffness, damping(), initialVelocity());
}

void SpringAnimation::setDamping(double damping) {
    spring_ = DampedSpring(mass(), stiffness(), damping, initialVelocity());
}

void SpringAnimation::setInitialVelocity(double velocity) {
    spring_ = DampedSpring(mass(), stiffness(), damping(), velocity);
}

double SpringAnimation::fractionAt(double iterationTime, double) const {
    // The spring takes elapsed seconds, so the duration is ignored and a longer one doesn't slow
    // the motion.
    return spring_.valueAt(iterationTime);
}

}  // namespace kit
