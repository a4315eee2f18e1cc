/*
 * Turns the time since an animation's begin into a position within one iteration, from which the
 * subclass's apply() writes values. applyAt settles the duration, iterationTimeAt handles repeats,
 * reversing and fill modes, and fractionAt applies the pace.
 */
#include "platform/layers/Animation.h"

#include "platform/layers/AnimationDelegate.h"

#include <cmath>

namespace kit {

namespace {

// Times this close to an end count as that end (clock ticks are whole nanoseconds).
constexpr double kTimeTolerance = 1e-9;

}  // namespace

void AnimationDelegate::animationDidStart(const Animation&) {}
void AnimationDelegate::animationDidStop(const Animation&, bool) {}

void Animation::setDuration(double seconds) {
    // Negative, infinite and NaN durations become 0, which means an inherited duration.
    duration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void Animation::setBeginTime(double seconds) {
    beginTime_ = std::isfinite(seconds) ? seconds : 0;
}

void Animation::setRepeatCount(double count) {
    repeatCount_ = count > 0 ? count : 0;  // also drops NaN
}

double Animation::activeDuration(double inheritedDuration) const {
    const double duration = duration_ > 0 ? duration_ : inheritedDuration;
    // A duration of 0.5 s, reversing, repeated 3 times, lasts 3 * 1 = 3 s.
    const double cycle = autoreverses_ ? 2 * duration : duration;
    const double repeats = repeatCount_ > 0 ? repeatCount_ : 1;
    return std::isinf(repeats) ? repeats : cycle * repeats;
}

std::optional<double> Animation::iterationTimeAt(double time, double duration) const {
    // Also keeps fractionAt, which divides by the duration, from a zero.
    if (!(duration > 0) || std::isnan(time)) {
        return std::nullopt;
    }
    const double cycle = autoreverses_ ? 2 * duration : duration;
    const double repeats = repeatCount_ > 0 ? repeatCount_ : 1;
    const double active = std::isinf(repeats) ? repeats : cycle * repeats;
    double position = 0;
    if (time < 0) {
        if (fillMode_ != FillMode::Backwards && fillMode_ != FillMode::Both) {
            return std::nullopt;
        }
        position = 0;
    } else if (time >= active - kTimeTolerance) {
        // The end instant itself still shows the last value, whatever the fill mode.
        if (time > active + kTimeTolerance && fillMode_ != FillMode::Forwards && fillMode_ != FillMode::Both) {
            return std::nullopt;
        }
        // The end of the last (possibly partial) iteration.
        const double partial = repeats - std::floor(repeats);
        // With 2.5 repeats of a 2 s cycle the end is 1 s into an iteration. Whole repeats end at
        // the full cycle, which reversing folds back to 0, the start value.
        position = partial > 0 ? partial * cycle : cycle;
    } else {
        position = std::fmod(time, cycle);
    }
    if (autoreverses_ && position > duration) {
        // The way back: with a duration of 1 s, position 1.5 becomes 0.5.
        position = cycle - position;
    }
    return position;
}

double Animation::fractionAt(double iterationTime, double duration) const {
    const double fraction = iterationTime / duration;
    return timingFunction_ ? timingFunction_->valueAt(fraction) : fraction;
}

void Animation::applyAt(double time, double inheritedDuration, PresentationValues& values) const {
    const double duration = duration_ > 0 ? duration_ : inheritedDuration;
    if (const auto iterationTime = iterationTimeAt(time, duration)) {
        apply(*iterationTime, duration, values);
    }
}

}  // namespace kit
