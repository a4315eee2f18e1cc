/*
 * Keeps a slice's two angles as animatable properties reached by name, and moves them with
 * explicit animations. A sweep runs through createArcAnimationForKey, which starts from the angle
 * on show and leaves the model at the end value; the presented getters then give the moving angle
 * while it runs and the model's angle otherwise. The names "startAngle" and "endAngle" tie the
 * setters, the getters, the animations and animatableProperty together, so they must match
 * everywhere.
 */
#include "insight/SliceLayer.h"

#include "insight/SliceLabelLayer.h"
#include "platform/core/Text.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Transaction.h"

#include <numbers>

std::shared_ptr<SliceLabelLayer> SliceLayer::label() const {
    return sublayers().empty() ? nullptr : std::dynamic_pointer_cast<SliceLabelLayer>(sublayers().front());
}

void SliceLayer::setStartAngle(double angle) { updateModel("startAngle", startAngle_, angle); }
void SliceLayer::setEndAngle(double angle) { updateModel("endAngle", endAngle_, angle); }

double SliceLayer::presentedStartAngle() const {
    const auto value = presentationValueForKey("startAngle");
    const double* angle = value ? std::get_if<double>(&*value) : nullptr;
    return angle ? *angle : startAngle();
}

double SliceLayer::presentedEndAngle() const {
    const auto value = presentationValueForKey("endAngle");
    const double* angle = value ? std::get_if<double>(&*value) : nullptr;
    return angle ? *angle : endAngle();
}

void SliceLayer::createArcAnimationForKey(const std::string& key, double from, double to,
                                          std::weak_ptr<kit::AnimationDelegate> delegate) {
    kit::BasicAnimation arc(key);
    const bool start = key == "startAngle";
    // Looked up before the new animation is added under the same key. If one is running from 4.7
    // and shows 5.2, the new one starts at 5.2 and `from` is ignored, so the slice does not jump.
    const bool shown = animationForKey(key) != nullptr;
    arc.setFromValue(kit::AnimatableValue(shown ? (start ? presentedStartAngle() : presentedEndAngle()) : from));
    arc.setToValue(kit::AnimatableValue(to));
    arc.setDelegate(std::move(delegate));
    addAnimation(arc, key);
    // The model takes the end value without an animation of its own.
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    // Any key other than "startAngle" lands on the end angle here, so callers must pass one of the
    // two names.
    start ? setStartAngle(to) : setEndAngle(to);
    kit::Transaction::commit();
}

std::string SliceLayer::description() const {
    constexpr double kDegrees = 180 / std::numbers::pi;
    return kit::format("value:%f, percentage:%0.0f, start:%f, end:%f", value, percentage, startAngle() * kDegrees,
                       endAngle() * kDegrees);
}

kit::AnimatablePropertyBase* SliceLayer::animatableProperty(std::string_view key) {
    if (key == "startAngle") return &startAngle_;
    if (key == "endAngle") return &endAngle_;
    return kit::ShapeLayer::animatableProperty(key);
}
