/*
 * Gives the graphics tests readable colours in failure messages, a fixed font setup and two ways
 * to compare pictures. colorNear judges one pixel within a tolerance and explains a mismatch,
 * while pixelDifference sums up two whole images as numbers for the caller to judge.
 */
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/Image.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <ostream>

namespace kit {

// Lives in kit beside Color so that argument-dependent lookup finds it, from colorNear as well as
// from GoogleTest's own printing.
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace test {

// Pins text to the repository's font configuration (idempotent).
inline void useAppFonts() {
    const auto file = zova::test::sourceRoot() / "resources" / "fonts" / "fonts.conf";
    if (FontLibrary::shared().configFile() != file) {
        // A fatal assertion needs a function returning void and leaves just this function, so the
        // calling test runs on after a failure.
        ASSERT_TRUE(FontLibrary::shared().loadConfig(file)) << file;
    }
}

// Colours compared per component within a tolerance (8-bit pixels round).
inline ::testing::AssertionResult colorNear(const Color& actual, const Color& expected, double tolerance = 2.0 / 255) {
    // With an expected alpha of 0 the colour components are ignored, since a fully transparent
    // pixel has no visible colour.
    const bool near = std::fabs(actual.a - expected.a) <= tolerance &&
                      (expected.a == 0 || (std::fabs(actual.r - expected.r) <= tolerance &&
                                           std::fabs(actual.g - expected.g) <= tolerance &&
                                           std::fabs(actual.b - expected.b) <= tolerance));
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// How far apart two pictures are: the largest difference of a byte of their pixels (0 to 255;
// 256 when their sizes differ) and how many bytes differ.
struct PixelDifference {
    int largest = 0;
    long bytes = 0;
};

inline PixelDifference pixelDifference(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        // 256 is more than two bytes can differ by, so any limit on the largest difference rejects
        // images of unequal size. The byte count stays 0 in this case.
        return {256, 0};
    }
    // Cairo may hold back drawing; its pixel memory may be read directly only after a flush.
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    PixelDifference difference;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const unsigned char* rowA =
            cairo_image_surface_get_data(a.surface()) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(a.surface());
        const unsigned char* rowB =
            cairo_image_surface_get_data(b.surface()) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(b.surface());
        // Compares four bytes for each pixel and leaves out the padding that the stride may add at
        // the end of a row.
        for (int i = 0; i < a.pixelWidth() * 4; ++i) {
            const int d = std::abs(rowA[i] - rowB[i]);
            difference.largest = std::max(difference.largest, d);
            difference.bytes += d > 0 ? 1 : 0;
        }
    }
    return difference;
}

}  // namespace test
}  // namespace kit
