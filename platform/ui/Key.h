#pragma once

#include <optional>
#include <string_view>

namespace kit {

// The keys of a hardware keyboard that reach the first responder as keys rather than as text. The
// letters A, C, V and X come as keys only with Control held (select all, copy, paste, cut);
// without it they are typed text.
enum class Key { Return, Tab, Escape, Backspace, Up, Down, Left, Right, Home, End, A, C, V, X };

// The modifier keys held down with a key.
struct KeyModifiers {
    bool shift = false;
    bool control = false;

    bool operator==(const KeyModifiers&) const = default;
};

// A key with the modifiers held.
struct KeyChord {
    Key key = Key::Return;
    KeyModifiers modifiers;

    bool operator==(const KeyChord&) const = default;
};

// The key of a name as scripts write it: "return", "tab", "escape", "backspace", "up", "down",
// "left", "right", "home", "end", "a", "c", "v", "x"; nothing for any other name.
constexpr std::optional<Key> keyNamed(std::string_view name) {
    constexpr struct {
        std::string_view name;
        Key key;
    } kNames[] = {{"return", Key::Return}, {"tab", Key::Tab},   {"escape", Key::Escape}, {"backspace", Key::Backspace},
                  {"up", Key::Up},         {"down", Key::Down}, {"left", Key::Left},     {"right", Key::Right},
                  {"home", Key::Home},     {"end", Key::End},   {"a", Key::A},           {"c", Key::C},
                  {"v", Key::V},           {"x", Key::X}};
    for (const auto& entry : kNames) {
        if (entry.name == name) {
            return entry.key;
        }
    }
    return std::nullopt;
}

// A key name with any of the prefixes "shift+" and "ctrl+" ("shift+left", "ctrl+v",
// "ctrl+shift+home"); nothing when the key is not named or a prefix repeats.
constexpr std::optional<KeyChord> keyChordNamed(std::string_view name) {
    KeyChord chord;
    for (;;) {
        if (name.starts_with("shift+") && !chord.modifiers.shift) {
            chord.modifiers.shift = true;
            name.remove_prefix(6);
        } else if (name.starts_with("ctrl+") && !chord.modifiers.control) {
            chord.modifiers.control = true;
            name.remove_prefix(5);
        } else {
            break;
        }
    }
    const auto key = keyNamed(name);
    if (!key) {
        return std::nullopt;
    }
    chord.key = *key;
    return chord;
}

}  // namespace kit
