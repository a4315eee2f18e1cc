#pragma once

#include "platform/layers/AnimatableValue.h"
#include "platform/layers/KeyPath.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class Layer;

// The values of one layer as its animations build them for one instant: every key starts from
// the layer's model value, and each animation, in the order they were added, reads the value
// so far and writes its own over it. Keys are kept as views of the key paths given, which must
// outlive this object.
class PresentationValues {
public:
    explicit PresentationValues(const Layer& layer) : layer_(layer) {}

    // The value at the path so far; nothing for a key the layer does not have or a part that
    // does not fit its value.
    std::optional<AnimatableValue> read(const KeyPath& path);
    // Ignored when the key or the kind of value does not fit.
    void write(const KeyPath& path, const AnimatableValue& value);

    using Entry = std::pair<std::string_view, AnimatableValue>;

    // The keys written, with their values.
    const std::vector<Entry>& written() const { return written_; }

private:
    // The entry of the key, started from the model value; null for an unknown key.
    Entry* entry(std::string_view key);

    const Layer& layer_;
    std::vector<Entry> written_;
    std::vector<Entry> read_;  // model values read, not yet written
};

}  // namespace kit
