#pragma once

#include <optional>
#include <string_view>

namespace kit {

// The keys of a hardware keyboard that reach the first responder as keys rather than as text.
enum class Key { Return, Tab, Escape, Backspace, Up, Down, Left, Right };

// The key of a name as scripts write it: "return", "tab", "escape", "backspace", "up", "down",
// "left", "right"; nothing for any other name.
constexpr std::optional<Key> keyNamed(std::string_view name) {
    constexpr struct {
        std::string_view name;
        Key key;
    } kNames[] = {{"return", Key::Return}, {"tab", Key::Tab},   {"escape", Key::Escape}, {"backspace", Key::Backspace},
                  {"up", Key::Up},         {"down", Key::Down}, {"left", Key::Left},     {"right", Key::Right}};
    for (const auto& entry : kNames) {
        if (entry.name == name) {
            return entry.key;
        }
    }
    return std::nullopt;
}

}  // namespace kit
