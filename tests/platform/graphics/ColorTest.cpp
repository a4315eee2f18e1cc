/*
 * Checks colour constants and alpha changes at compile time, and the conversion from HSB to RGB
 * with a table of cases at run time.
 */
#include "platform/graphics/Color.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// These need the functions to be constexpr; a wrong value stops the build.
static_assert(Color::clear().isClear());
static_assert(Color::white().withAlpha(0.5) == Color(1, 1, 1, 0.5));
static_assert(Color::systemBlue().g == 122.0 / 255);

struct HsbCase {
    double h, s, b;
    Color expected;
};

class ColorHsbTest : public ::testing::TestWithParam<HsbCase> {};

// Alpha 0.5 is passed through as well, so the conversion must not replace it.
TEST_P(ColorHsbTest, ConvertsToRgb) {
    const HsbCase& c = GetParam();
    EXPECT_TRUE(test::colorNear(Color::fromHSB(c.h, c.s, c.b, 0.5), c.expected.withAlpha(0.5), 1e-9));
}

// Hue is a fraction of a full turn: 1/12 is half of the first sixth, so red is full and green
// half, {1, 0.5, 0}. Hue wraps, while saturation and brightness clamp: 2 and -1 act as 1 and 0,
// giving black.
INSTANTIATE_TEST_SUITE_P(Table, ColorHsbTest,
                         ::testing::Values(HsbCase{0, 1, 1, {1, 0, 0}},             // red
                                           HsbCase{1.0 / 3, 1, 1, {0, 1, 0}},       // green
                                           HsbCase{2.0 / 3, 1, 0.5, {0, 0, 0.5}},   // dark blue
                                           HsbCase{1.0 / 12, 1, 1, {1, 0.5, 0}},    // orange
                                           HsbCase{1.0, 1, 1, {1, 0, 0}},           // hue wraps
                                           HsbCase{-1.0 / 3, 1, 1, {0, 0, 1}},      // negative hue wraps
                                           HsbCase{0.4, 0, 0.7, {0.7, 0.7, 0.7}},   // no saturation: grey
                                           HsbCase{0.4, 2, -1, {0, 0, 0}}));        // out of range clamps

}  // namespace
}  // namespace kit
