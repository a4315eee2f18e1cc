#pragma once

#include "platform/layers/AnimatableProperty.h"
#include "platform/layers/ShapeLayer.h"

#include <memory>
#include <string>

namespace kit {
class AnimationDelegate;
}

class SliceLabelLayer;

// One slice of a pie chart: a shape layer whose start and end angles (radians) are animatable, so
// that the chart can redraw its wedge from the angles on show while they move.
class SliceLayer : public kit::ShapeLayer {
public:
    double value = 0;
    double percentage = 0;  // of the chart's sum, 0..1; 0 when the sum is 0
    bool isSelected = false;
    std::string text;

    // The slice's label, its sublayer 0 (none before the chart gives it one).
    std::shared_ptr<SliceLabelLayer> label() const;

    double startAngle() const { return startAngle_.model(); }
    void setStartAngle(double angle);
    double endAngle() const { return endAngle_.model(); }
    void setEndAngle(double angle);
    // The angles on show: an animation's where one runs, else the model's.
    double presentedStartAngle() const;
    double presentedEndAngle() const;

    // Animates the angle named by the key ("startAngle" or "endAngle") to `to`, from the angle on
    // show (or `from` when none shows yet), with the default timing, under the key's name; the
    // model then holds `to`.
    void createArcAnimationForKey(const std::string& key, double from, double to,
                                  std::weak_ptr<kit::AnimationDelegate> delegate);

    // "value:%f, percentage:%0.0f, start:%f, end:%f", the angles in degrees.
    std::string description() const;

protected:
    kit::AnimatablePropertyBase* animatableProperty(std::string_view key) override;

private:
    kit::AnimatableProperty<double> startAngle_{0.0};
    kit::AnimatableProperty<double> endAngle_{0.0};
};
