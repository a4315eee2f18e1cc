#pragma once

#include "platform/layers/Animation.h"
#include "platform/layers/KeyPath.h"

#include <string_view>

namespace kit {

// An animation of the value at one key path of a layer ("opacity", "transform.rotation.z",
// "position"; see KeyPath). An animation whose values do not fit the key path's kind of value, or
// whose key the layer does not have, shows nothing. An additive animation adds its values to
// the value below it (the model value, or what earlier animations made of it) instead of
// replacing it.
class PropertyAnimation : public Animation {
public:
    const std::string& keyPath() const { return keyPath_.path(); }
    void setKeyPath(std::string_view keyPath) { keyPath_ = KeyPath(keyPath); }
    bool isAdditive() const { return additive_; }
    void setAdditive(bool additive) { additive_ = additive; }

protected:
    explicit PropertyAnimation(std::string_view keyPath) : keyPath_(keyPath) {}

    const KeyPath& parsedKeyPath() const { return keyPath_; }
    // Writes `value`, added to the value below when additive.
    void writeValue(const AnimatableValue& value, const AnimatableValue& below, PresentationValues& values) const;

private:
    KeyPath keyPath_;
    bool additive_ = false;
};

}  // namespace kit
