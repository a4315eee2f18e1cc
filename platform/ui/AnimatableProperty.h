#pragma once

#include "platform/ui/AnimatableValue.h"

#include <optional>
#include <utility>

namespace kit {

// One animatable property seen by key, for the animation engine: it reads the model value and
// supplies the presentation value that the renderer shows instead while an animation runs.
class AnimatablePropertyBase {
public:
    virtual ~AnimatablePropertyBase() = default;

    virtual AnimatableValue modelValue() const = 0;
    // The presentation value when one is set, else the model value.
    virtual AnimatableValue presentedValue() const = 0;
    virtual bool hasPresentationValue() const = 0;
    // False (and nothing changes) when the value is not of the property's type.
    virtual bool setPresentationValue(const AnimatableValue& value) = 0;
    // Returns whether there was one.
    virtual bool clearPresentationValue() = 0;
};

// A property with two values: the model value, which setters write at once and getters, layout
// and hit-testing read, and an optional presentation value that only the renderer reads.
template <class T>
class AnimatableProperty final : public AnimatablePropertyBase {
public:
    explicit AnimatableProperty(T initial = T{}) : model_(std::move(initial)) {}

    const T& model() const { return model_; }
    const T& presented() const { return presentation_ ? *presentation_ : model_; }

    // Returns false when the value is already the model value.
    bool setModel(const T& value) {
        if (value == model_) {
            return false;
        }
        model_ = value;
        return true;
    }

    AnimatableValue modelValue() const override { return model_; }
    AnimatableValue presentedValue() const override { return presented(); }
    bool hasPresentationValue() const override { return presentation_.has_value(); }

    bool setPresentationValue(const AnimatableValue& value) override {
        const T* typed = std::get_if<T>(&value);
        if (!typed) {
            return false;
        }
        presentation_ = *typed;
        return true;
    }

    bool clearPresentationValue() override {
        const bool had = presentation_.has_value();
        presentation_.reset();
        return had;
    }

private:
    T model_;
    std::optional<T> presentation_;
};

}  // namespace kit
