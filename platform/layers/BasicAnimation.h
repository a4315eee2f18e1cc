#pragma once

#include "platform/layers/AnimatableValue.h"
#include "platform/layers/PropertyAnimation.h"

#include <optional>

namespace kit {

// An animation between two values of a key path, as the platform reads from, to and by:
//
//   from and to: from → to             from and by: from → from + by
//   to and by:   to − by → to          from only:   from → the value below
//   to only:     the value below → to  by only:     the value below → that plus by
//
// "The value below" is the model value (or what earlier animations made of it) at each frame, so
// an animation with only a from value ends at whatever the model holds by then.
class BasicAnimation : public PropertyAnimation {
public:
    explicit BasicAnimation(std::string_view keyPath = {}) : PropertyAnimation(keyPath) {}

    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }

    const std::optional<AnimatableValue>& fromValue() const { return from_; }
    void setFromValue(std::optional<AnimatableValue> value) { from_ = std::move(value); }
    const std::optional<AnimatableValue>& toValue() const { return to_; }
    void setToValue(std::optional<AnimatableValue> value) { to_ = std::move(value); }
    const std::optional<AnimatableValue>& byValue() const { return by_; }
    void setByValue(std::optional<AnimatableValue> value) { by_ = std::move(value); }

protected:
    void apply(double iterationTime, double duration, PresentationValues& values) const override;

private:
    std::optional<AnimatableValue> from_;
    std::optional<AnimatableValue> to_;
    std::optional<AnimatableValue> by_;
};

}  // namespace kit
