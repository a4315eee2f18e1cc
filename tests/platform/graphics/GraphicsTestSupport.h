#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/Image.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace kit {

inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace test {

// Pins text to the repository's font configuration (idempotent).
inline void useAppFonts() {
    const auto file = zova::test::sourceRoot() / "resources" / "fonts" / "fonts.conf";
    if (FontLibrary::shared().configFile() != file) {
        ASSERT_TRUE(FontLibrary::shared().loadConfig(file)) << file;
    }
}

// Colours compared per component within a tolerance (8-bit pixels round).
inline ::testing::AssertionResult colorNear(const Color& actual, const Color& expected, double tolerance = 2.0 / 255) {
    const bool near = std::fabs(actual.a - expected.a) <= tolerance &&
                      (expected.a == 0 || (std::fabs(actual.r - expected.r) <= tolerance &&
                                           std::fabs(actual.g - expected.g) <= tolerance &&
                                           std::fabs(actual.b - expected.b) <= tolerance));
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

}  // namespace test
}  // namespace kit
