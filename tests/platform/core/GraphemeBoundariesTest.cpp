/*
 * Checks that text is cut into user-perceived characters, with the cuts given as byte offsets into
 * UTF-8, and that a malformed byte counts as a character of its own.
 */
#include "platform/core/GraphemeBoundaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

struct BoundaryCase {
    const char* what;
    std::string text;
    // Both ends are included, so empty text gives just {0}. The joined family is three four-byte
    // emoji and two three-byte joiners, 4 + 3 + 4 + 3 + 4 = 18, with no stop inside.
    std::vector<std::size_t> offsets;
};

TEST(GraphemeBoundaries, StopOnlyBetweenUserPerceivedCharacters) {
    for (const BoundaryCase& c : std::vector<BoundaryCase>{
             {"empty", "", {0}},
             {"ascii", "ab", {0, 1, 2}},
             {"CJK, three bytes each", "中文", {0, 3, 6}},
             {"a letter and its combining accent", "e\u0301x", {0, 3, 4}},
             {"a flag of two regional letters", "\U0001F1E8\U0001F1F3a", {0, 8, 9}},
             {"an emoji with its skin tone", "\U0001F44D\U0001F3FD", {0, 8}},
             {"a family joined by ZWJ", "\U0001F468\u200D\U0001F469\u200D\U0001F467!", {0, 18, 19}},
             {"a line break of CR LF", "a\r\nb", {0, 1, 3, 4}},
             {"a stray continuation byte", "a\x80z", {0, 1, 2, 3}},
         }) {
        EXPECT_EQ(graphemeBoundaries(c.text), c.offsets) << c.what;
    }
}

}  // namespace
}  // namespace kit
