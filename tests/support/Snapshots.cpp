/*
 * Compares drawn pictures with PNG files kept beside the tests, and writes those files when asked
 * to or when one is absent. A test pins the fonts, draws, works out the stored path from its own
 * source path and then asks for a match. The match checks sizes first and then pixels, and saves
 * the picture in a temporary folder if either differs. An environment variable, read at each
 * match, switches from comparing to storing.
 */
#include "tests/support/Snapshots.h"

#include "platform/graphics/FontLibrary.h"
#include "tests/support/TestRuntime.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace zova::test {

namespace {

// Only the exact value 1 counts; unset, empty or any other text means compare.
bool updateRequested() {
    const char* value = std::getenv("ZOVA_UPDATE_SNAPSHOTS");
    return value && std::string_view(value) == "1";
}

bool writePng(const kit::Image& image, const std::filesystem::path& file) {
    const auto png = image.pngData();
    if (!png) {
        return false;
    }
    // An error here needs no check of its own: without the folder the file cannot be opened, and
    // the stream's state reports that below.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return static_cast<bool>(out);
}

// Gives null when the file cannot be opened; otherwise the result is whatever the decoder makes of
// the bytes.
kit::ImagePtr readPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return kit::Image::fromData(bytes);
}

// Takes one byte out of a pixel: 0x80402010 shifted by 8 gives 0x20, or 32. The result is signed
// so that two channels can be subtracted.
int channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xff);
}

}  // namespace

void pinFonts() {
    // The static makes the load happen once per process, while every later call still reports a
    // failed load in the test that made it.
    static const bool loaded = kit::FontLibrary::shared().loadConfig(sourceRoot() / "resources" / "fonts" / "fonts.conf");
    EXPECT_TRUE(loaded) << "resources/fonts/fonts.conf could not be loaded";
}

std::filesystem::path storedSnapshot(const std::filesystem::path& testFile, const std::string& name) {
    std::filesystem::path folder = testFile.parent_path();
    if (folder.is_relative()) {
        // Relative to where the compiler ran (a build folder in the source tree, or the tree
        // itself when a compiler cache rewrites paths): the part from tests/ on.
        std::filesystem::path inTree;
        for (const auto& part : folder) {
            // Drops only the leading dot parts: ../../tests/ui becomes tests/ui, which is then
            // looked up under the source root.
            if (!inTree.empty() || (part != ".." && part != ".")) inTree /= part;
        }
        folder = sourceRoot() / inTree;
    }
    return folder / "snapshots" / (name + ".png");
}

::testing::AssertionResult matchesSnapshot(const kit::Image& picture, const std::filesystem::path& stored,
                                           const SnapshotTolerance& tolerance) {
    // Noted before anything is written, because the write creates the file and the later test must
    // still know that it was absent.
    const bool exists = std::filesystem::exists(stored);
    if (updateRequested() || !exists) {
        if (!writePng(picture, stored)) {
            return ::testing::AssertionFailure() << "could not write " << stored;
        }
        if (!exists && !updateRequested()) {
            return ::testing::AssertionFailure()
                   << "no stored image; wrote " << stored << " — check it and run the test again";
        }
        return ::testing::AssertionSuccess();
    }
    const kit::ImagePtr expected = readPng(stored);
    if (!expected) {
        return ::testing::AssertionFailure() << "cannot read " << stored;
    }
    // Called only while a failure message is built, so passing tests leave no files. The name is
    // the stored file's own, without its test folder.
    const auto keepActual = [&]() {
        const std::filesystem::path actual =
            std::filesystem::temp_directory_path() / "zova-snapshots" / stored.filename();
        writePng(picture, actual);
        return actual;
    };
    // The loop below walks both images by the picture's size, so a smaller stored image would be
    // read past its end.
    if (expected->pixelWidth() != picture.pixelWidth() || expected->pixelHeight() != picture.pixelHeight()) {
        return ::testing::AssertionFailure()
               << "size " << picture.pixelWidth() << "x" << picture.pixelHeight() << " differs from stored "
               << expected->pixelWidth() << "x" << expected->pixelHeight() << "; picture written to " << keepActual();
    }
    cairo_surface_t* a = picture.surface();
    cairo_surface_t* b = expected->surface();
    // Cairo requires a flush before a surface's memory is read directly, so that pending drawing
    // has reached it.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    const int sa = cairo_image_surface_get_stride(a);
    const int sb = cairo_image_surface_get_stride(b);
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        // Rows are found by the stride in bytes, since cairo may pad a row beyond its pixels; the
        // two strides may differ.
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(pa + static_cast<std::ptrdiff_t>(y) * sa);
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(pb + static_cast<std::ptrdiff_t>(y) * sb);
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            int delta = 0;
            // The largest of the four channel differences decides for the pixel. At the default
            // tolerance a difference of 16 passes and 17 counts.
            for (int shift : {0, 8, 16, 24}) {
                delta = std::max(delta, std::abs(channel(rowA[x], shift) - channel(rowB[x], shift)));
            }
            worst = std::max(worst, delta);
            if (delta > tolerance.channelDelta) {
                ++differing;
            }
        }
    }
    const double total = static_cast<double>(picture.pixelWidth()) * picture.pixelHeight();
    // At the default fraction, a picture of 750 x 1334 has 1,000,500 pixels, so 2001 may differ
    // and 2002 fail.
    if (differing > tolerance.maxDifferingFraction * total) {
        return ::testing::AssertionFailure()
               << differing << " of " << static_cast<long>(total) << " pixels differ from " << stored
               << " (largest channel difference " << worst << "); picture written to " << keepActual()
               << "; set ZOVA_UPDATE_SNAPSHOTS=1 to store it";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zova::test
