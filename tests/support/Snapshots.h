#pragma once

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zova::test {

// How far a picture may stray from its stored image: a pixel differs when one of its channels
// is off by more than `channelDelta` (of 255); at most `maxDifferingFraction` of the pixels may.
struct SnapshotTolerance {
    int channelDelta = 16;
    double maxDifferingFraction = 0.002;
};

// Loads the project's fontconfig file (resources/fonts/fonts.conf), so that text is drawn with
// the same fonts on every machine. Call before drawing text that a stored image shows.
void pinFonts();

// The stored image `name`.png in the folder `snapshots` next to the test source `testFile`
// (pass __FILE__).
std::filesystem::path storedSnapshot(const std::filesystem::path& testFile, const std::string& name);

// Compares the picture with the stored PNG. With ZOVA_UPDATE_SNAPSHOTS=1 in the environment,
// or when no image is stored yet, it writes the picture there instead (and fails in the latter
// case, so a missing image is never silently accepted). On a mismatch the picture is written next
// to the build's temporary folder and the message says where.
::testing::AssertionResult matchesSnapshot(const kit::Image& picture, const std::filesystem::path& stored,
                                           const SnapshotTolerance& tolerance = {});

}  // namespace zova::test
