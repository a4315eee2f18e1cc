#pragma once

#include "platform/layers/TimingFunction.h"

#include <limits>
#include <memory>
#include <optional>

namespace kit {

class AnimationDelegate;
class PresentationValues;

// What an animation shows outside its active time: before its begin (backwards), after its end
// (forwards), both, or nothing (removed), the layer's own values showing instead.
enum class FillMode { Removed, Forwards, Backwards, Both };

// An animation of layer values over time, the base of the basic, key-frame, spring and group
// animations. Add one to a layer with Layer::addAnimation: the layer keeps a copy, so the object
// may be changed and added again (to other layers too) without touching the added ones.
//
// Timing, in seconds:
// - duration: one iteration; 0 takes the current transaction's duration (0.25 s by default) when
//   added, or, inside a group, the group's duration;
// - beginTime: 0 starts the animation when it is added; otherwise it is a media time
//   (AnimationEngine::currentMediaTime() + delay). Inside a group it is relative to the group;
// - repeatCount: iterations (fractions allowed; 0 means 1; kRepeatForever never ends);
// - autoreverses: each iteration runs forwards and then backwards;
// - timingFunction: the pace of each iteration (linear when unset);
// - fillMode and removedOnCompletion: what shows before and after. An animation that is removed
//   on completion (the default) leaves the layer at its end, showing the model values again.
class Animation {
public:
    static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

    virtual ~Animation() = default;

    // A copy of the same kind, with copies of any child animations.
    virtual std::shared_ptr<Animation> copy() const = 0;

    double duration() const { return duration_; }
    void setDuration(double seconds);
    double beginTime() const { return beginTime_; }
    void setBeginTime(double seconds);
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count);
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    const std::optional<TimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::optional<TimingFunction> function) { timingFunction_ = std::move(function); }

    // Not owned: an owner that goes away is simply not told.
    std::shared_ptr<AnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { delegate_ = std::move(delegate); }

    // The length of the active time with `inheritedDuration` standing in for a duration of 0:
    // infinite when repeating forever.
    double activeDuration(double inheritedDuration) const;

    // Writes the animation's values `time` seconds after its begin (negative before it) into
    // `values`, following the fill mode outside the active time.
    void applyAt(double time, double inheritedDuration, PresentationValues& values) const;

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;

    // Writes the values `iterationTime` seconds into an iteration of `duration` seconds.
    virtual void apply(double iterationTime, double duration, PresentationValues& values) const = 0;
    // The fraction of the change shown `iterationTime` seconds into an iteration: the timing
    // function of the time's fraction.
    virtual double fractionAt(double iterationTime, double duration) const;

private:
    // The time into the current iteration, or nothing outside the active time without a fill.
    std::optional<double> iterationTimeAt(double time, double duration) const;

    double duration_ = 0;
    double beginTime_ = 0;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    FillMode fillMode_ = FillMode::Removed;
    bool removedOnCompletion_ = true;
    std::optional<TimingFunction> timingFunction_;
    std::weak_ptr<AnimationDelegate> delegate_;
};

}  // namespace kit
