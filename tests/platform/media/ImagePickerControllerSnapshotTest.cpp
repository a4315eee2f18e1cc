/*
 * Renders the picker twice over five generated photos, first as the library grid and then after a
 * photo has been chosen with editing on, and compares each picture with a stored snapshot.
 */
#include "platform/media/ImagePickerController.h"

#include "tests/platform/media/PickerTestHost.h"

#include <gtest/gtest.h>

namespace {

class ImagePickerControllerSnapshotTest : public zova::test::PickerTestHost {};

TEST_F(ImagePickerControllerSnapshotTest, TheLibraryGridAndTheCropStep) {
    const kit::Color colours[] = {{0.9, 0.3, 0.2}, {0.2, 0.6, 0.9}, {0.3, 0.8, 0.4}, {0.95, 0.8, 0.2}, {0.6, 0.3, 0.8}};
    for (int i = 0; i < 5; ++i) {
        // Even photos are 80 x 120 and odd ones 120 x 80, so the grid has to lay out both
        // orientations.
        writePhoto("photo" + std::to_string(i) + ".png", {i % 2 ? 120.0 : 80.0, i % 2 ? 80.0 : 120.0}, colours[i],
                   kit::Color::white());
    }
    const auto picker = present(kit::ImagePickerControllerSourceType::PhotoLibrary, true);
    EXPECT_TRUE(zova::test::matchesSnapshot(*driver_.snapshot(), zova::test::storedSnapshot(__FILE__, "picker_grid")));

    ASSERT_TRUE(picker->choosePhoto(1));
    driver_.advance(0.5);
    EXPECT_TRUE(zova::test::matchesSnapshot(*driver_.snapshot(), zova::test::storedSnapshot(__FILE__, "picker_crop")));
}

}  // namespace
