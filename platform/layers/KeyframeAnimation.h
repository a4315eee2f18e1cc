#pragma once

#include "platform/graphics/Path.h"
#include "platform/layers/AnimatableValue.h"
#include "platform/layers/PropertyAnimation.h"
#include "platform/layers/TimingFunction.h"

#include <optional>
#include <vector>

namespace kit {

// An animation through a list of values, each reached at its key time (a fraction of the
// duration, after the timing function), with straight interpolation between neighbours:
// - key times must be as many as the values, each within 0…1 and none smaller than the one
//   before; otherwise they are ignored and the values are spread evenly;
// - before the first key time the first value shows, after the last the last value;
// - timing functions, when there is exactly one per segment (values − 1), pace each segment;
// - a path replaces the values for a point-valued key path ("position"): its points are the key
//   values, and the value travels along its lines and curves (a move to a later subpath is
//   travelled in a straight line; a close returns to the subpath's start).
class KeyframeAnimation : public PropertyAnimation {
public:
    explicit KeyframeAnimation(std::string_view keyPath = {}) : PropertyAnimation(keyPath) {}

    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }

    const std::vector<AnimatableValue>& values() const { return values_; }
    void setValues(std::vector<AnimatableValue> values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
    const std::vector<TimingFunction>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<TimingFunction> functions) { timingFunctions_ = std::move(functions); }
    const std::optional<Path>& path() const { return path_; }
    void setPath(std::optional<Path> path);

protected:
    void apply(double iterationTime, double duration, PresentationValues& values) const override;

private:
    // One stretch of the path, from the end of the one before: a line (no controls), a quadratic
    // (one control) or a cubic curve (two).
    struct Segment {
        Point start;
        Point end;
        int controlCount = 0;
        Point control1;
        Point control2;
        Point pointAt(double t) const;
    };

    std::vector<double> effectiveKeyTimes(std::size_t count) const;

    std::vector<AnimatableValue> values_;
    std::vector<double> keyTimes_;
    std::vector<TimingFunction> timingFunctions_;
    std::optional<Path> path_;
    std::vector<Segment> segments_;  // the path's, when set
};

}  // namespace kit
