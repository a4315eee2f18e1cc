#pragma once

#include "platform/layers/AnimatablePropertyBase.h"
#include "platform/layers/AnimatableValue.h"

#include <optional>
#include <utility>

namespace kit {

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
