#pragma once

namespace kit {

// A mass on a damped spring pulled from the start of a change (0) to its end (1):
//
//     m·x'' + c·x' + k·(x − 1) = 0,   x(0) = 0,   x'(0) = v0
//
// with the initial velocity in changes per second (1 is the whole change in one second), as the
// platform measures it. Under-damped springs overshoot and swing back; a damping ratio of 1 or
// more comes to rest without overshooting. The spring has settled once it stays within a
// thousandth of the change from its end.
class DampedSpring {
public:
    // Non-positive or non-finite parameters fall back to the platform's defaults (mass 1,
    // stiffness 100, damping 10).
    DampedSpring(double mass, double stiffness, double damping, double initialVelocity);

    // The spring the view animations use for a damping ratio (0 to 1 for a bounce, 1 for none) and
    // an initial velocity: stiff enough to settle exactly at the end of `duration`.
    static DampedSpring settlingIn(double duration, double dampingRatio, double initialVelocity);

    // The fraction of the change shown `t` seconds after the start (beyond 1 while overshooting).
    double valueAt(double t) const;
    // When the spring has settled, in seconds.
    double settlingDuration() const;

    double mass() const { return mass_; }
    double stiffness() const { return stiffness_; }
    double damping() const { return damping_; }
    double initialVelocity() const { return initialVelocity_; }
    double dampingRatio() const { return ratio_; }

private:
    // The distance still to go, 1 − valueAt(t).
    double remaining(double t) const;
    // An upper bound of |remaining(t)|, decreasing once the spring is under way.
    double envelope(double t) const;

    double mass_, stiffness_, damping_, initialVelocity_;
    double omega_;  // undamped angular frequency
    double ratio_;  // damping ratio
};

}  // namespace kit
