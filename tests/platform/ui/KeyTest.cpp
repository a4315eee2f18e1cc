/*
 * Checks how a textual key name such as ctrl+v becomes a key with modifiers, and which spellings
 * are refused.
 */
#include "platform/ui/Key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace kit {
namespace {

struct ChordCase {
    std::string_view name;
    std::optional<KeyChord> chord;
};

TEST(KeyNames, ScriptsNameKeysWithTheModifiersHeld) {
    // Modifiers may come in either order, but a repeated one, a missing or unknown key, a capital
    // letter or a separator other than plus makes the whole name yield nullopt.
    for (const ChordCase& c : std::vector<ChordCase>{
             {"left", KeyChord{Key::Left, {}}},
             {"home", KeyChord{Key::Home, {}}},
             {"shift+end", KeyChord{Key::End, {.shift = true}}},
             {"ctrl+v", KeyChord{Key::V, {.control = true}}},
             {"ctrl+shift+home", KeyChord{Key::Home, {.shift = true, .control = true}}},
             {"shift+ctrl+left", KeyChord{Key::Left, {.shift = true, .control = true}}},
             {"shift+shift+left", std::nullopt},
             {"ctrl+", std::nullopt},
             {"ctrl+q", std::nullopt},
             {"Left", std::nullopt},
             {"shift-left", std::nullopt},
         }) {
        EXPECT_EQ(keyChordNamed(c.name), c.chord) << c.name;
    }
}

}  // namespace
}  // namespace kit
