/*
 * Builds a layer's animated values over its model values: a lookup tries the written entries, then
 * the model values already read, and asks the layer only when both miss, so later animations build
 * on earlier ones.
 */
#include "platform/layers/PresentationValues.h"

#include "platform/layers/Layer.h"

#include <algorithm>

namespace kit {

namespace {

using Entry = PresentationValues::Entry;

Entry* find(std::vector<Entry>& entries, std::string_view key) {
    const auto it = std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.first == key; });
    return it == entries.end() ? nullptr : &*it;
}

}  // namespace

PresentationValues::Entry* PresentationValues::entry(std::string_view key) {
    if (Entry* written = find(written_, key)) {
        return written;
    }
    if (Entry* read = find(read_, key)) {
        return read;
    }
    auto model = layer_.modelValueForKey(key);
    if (!model) {
        return nullptr;
    }
    read_.emplace_back(key, std::move(*model));
    return &read_.back();
}

std::optional<AnimatableValue> PresentationValues::read(const KeyPath& path) {
    const Entry* e = entry(path.key());
    if (!e) {
        return std::nullopt;
    }
    return path.read(e->second);
}

void PresentationValues::write(const KeyPath& path, const AnimatableValue& value) {
    Entry* e = entry(path.key());
    if (!e) {
        return;
    }
    // Changed on a copy, so a value that does not fit leaves the entry untouched and a path to one
    // part keeps the rest.
    AnimatableValue updated = e->second;
    if (!path.write(updated, value)) {
        return;
    }
    if (Entry* written = find(written_, path.key())) {
        written->second = std::move(updated);
        return;
    }
    // The model value in read_ stays behind but is not returned again, since entry looks in
    // written_ first.
    written_.emplace_back(path.key(), std::move(updated));
}

}  // namespace kit
