/*
 * Evaluates a damped spring in closed form and finds its settling time by search. The constructor
 * derives a frequency and a damping ratio, and the ratio picks the matching formula in both
 * remaining and envelope. The settling search follows the envelope, because a swinging spring
 * passes its end many times before it rests. settlingIn runs that whole search once per trial
 * frequency.
 */
#include "platform/layers/DampedSpring.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double kRestThreshold = 1e-3;

double positiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0 ? value : fallback;
}

}  // namespace

DampedSpring::DampedSpring(double mass, double stiffness, double damping, double initialVelocity)
    : mass_(positiveOr(mass, 1)),
      stiffness_(positiveOr(stiffness, 100)),
      damping_(positiveOr(damping, 10)),
      initialVelocity_(std::isfinite(initialVelocity) ? initialVelocity : 0) {
    omega_ = std::sqrt(stiffness_ / mass_);
    // The fallback values give a frequency of 10 and a ratio of 10 / (2 · 10) = 0.5.
    ratio_ = damping_ / (2 * std::sqrt(stiffness_ * mass_));
    // Just off 1, the other two formulas would divide by a frequency or root close to zero.
    if (std::abs(ratio_ - 1) < 1e-9) {
        ratio_ = 1;  // critical damping, where the two solutions meet
    }
}

DampedSpring DampedSpring::settlingIn(double duration, double dampingRatio, double initialVelocity) {
    duration = positiveOr(duration, 0.5);
    const double ratio = std::clamp(std::isfinite(dampingRatio) ? dampingRatio : 1.0, 0.01, 10.0);
    const auto make = [&](double omega) {
        // With mass 1, these two products make the constructor arrive at this omega and ratio
        // again.
        return DampedSpring(1, omega * omega, 2 * ratio * omega, initialVelocity);
    };
    // A stiffer spring settles sooner: bisect on the frequency (geometrically) for the duration.
    double low = 1e-3;
    double high = 1e5;
    for (int i = 0; i < 100; ++i) {
        // The geometric mean halves the range in orders of magnitude: the first trial is √(1e-3 ·
        // 1e5) = 10.
        const double mid = std::sqrt(low * high);
        (make(mid).settlingDuration() > duration ? low : high) = mid;
    }
    return make(high);
}

double DampedSpring::valueAt(double t) const {
    return 1 - remaining(std::max(t, 0.0));
}

double DampedSpring::remaining(double t) const {
    // x(t) = 1 − valueAt(t) solves x'' + 2ζω·x' + ω²·x = 0 with x(0) = 1, x'(0) = −v0.
    const double v0 = -initialVelocity_;
    if (ratio_ < 1) {
        const double decay = ratio_ * omega_;
        const double wd = omega_ * std::sqrt(1 - ratio_ * ratio_);
        return std::exp(-decay * t) * (std::cos(wd * t) + (v0 + decay) / wd * std::sin(wd * t));
    }
    if (ratio_ == 1) {
        return std::exp(-omega_ * t) * (1 + (v0 + omega_) * t);
    }
    const double root = omega_ * std::sqrt(ratio_ * ratio_ - 1);
    const double r1 = -ratio_ * omega_ + root;
    const double r2 = -ratio_ * omega_ - root;
    // The weights follow from c1 + c2 = 1 and c1·r1 + c2·r2 = v0.
    const double c2 = (v0 - r1) / (r2 - r1);
    const double c1 = 1 - c2;
    return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double DampedSpring::envelope(double t) const {
    const double v0 = -initialVelocity_;
    if (ratio_ < 1) {
        const double decay = ratio_ * omega_;
        const double wd = omega_ * std::sqrt(1 - ratio_ * ratio_);
        // A cosine of amplitude 1 plus a sine of amplitude B never exceeds hypot(1, B).
        return std::exp(-decay * t) * std::hypot(1.0, (v0 + decay) / wd);
    }
    if (ratio_ == 1) {
        return std::exp(-omega_ * t) * (1 + std::abs(v0 + omega_) * t);
    }
    const double root = omega_ * std::sqrt(ratio_ * ratio_ - 1);
    const double r1 = -ratio_ * omega_ + root;
    const double r2 = -ratio_ * omega_ - root;
    const double c2 = (v0 - r1) / (r2 - r1);
    return std::abs(1 - c2) * std::exp(r1 * t) + std::abs(c2) * std::exp(r2 * t);
}

double DampedSpring::settlingDuration() const {
    // The envelope may first grow (a fast start); step out until it is past its peak and below
    // the threshold, then bisect for the crossing.
    double step = 1 / omega_;
    double low = 0;
    double high = step;
    // The second test keeps stepping while the envelope still rises; its tiny factor stops
    // rounding noise from counting as growth.
    while (envelope(high) > kRestThreshold || envelope(high) < envelope(high + step * 1e-3) * (1 - 1e-12)) {
        low = high;
        high += step;
        step *= 1.5;
        if (high > 1e6) {
            return high;
        }
    }
    if (envelope(low) <= kRestThreshold) {
        return low;
    }
    // low stays above the threshold and high at or below it, so high is returned. The fallback
    // spring without initial velocity settles after about 1.41 seconds.
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (envelope(mid) > kRestThreshold ? low : high) = mid;
    }
    return high;
}

}  // namespace kit
