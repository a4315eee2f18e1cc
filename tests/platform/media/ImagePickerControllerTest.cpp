/*
 * Drives the image picker as a user would, through taps on a headless host, and reads the outcome
 * from the recording delegate. The tests cover the library list, the optional crop step, the two
 * levels of cancel and a scripted camera. The camera provider is shared by the whole process: a
 * test installs its own and the fixture clears it afterwards. The last two tests call PhotoLibrary
 * directly, for the limits on a picture and the choice of folder.
 */
#include "platform/media/ImagePickerController.h"

#include "platform/media/CameraDevice.h"
#include "platform/media/ImageCropView.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "tests/platform/media/PickerTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kit::ImagePickerControllerSourceType;

class FakeCamera : public kit::CameraDevice {
public:
    // Stays null unless a test sets it, and null plays the part of a capture that failed.
    kit::ImagePtr picture;
    int captures = 0;
    kit::ImagePtr capturePicture() override {
        ++captures;
        return picture;
    }
};

class ImagePickerControllerTest : public zova::test::PickerTestHost {};

TEST_F(ImagePickerControllerTest, TheLibraryShowsThePicturesOfTheFolderAndHandsOverTheTappedOne) {
    writePhoto("b.png", {40, 30}, kit::Color::red(), kit::Color::red());
    // Written second and with an upper-case extension, yet it must be listed, and listed first.
    writePhoto("a.PNG", {30, 40}, kit::Color::green(), kit::Color::green());
    ASSERT_TRUE(kit::Files::writeAtomically(photos_ / "notes.txt", "not a picture"));
    // This one is listed although it cannot be decoded. It takes index 2, after a.PNG and b.png.
    ASSERT_TRUE(kit::Files::writeAtomically(photos_ / "broken.jpg", "not a jpeg"));

    const auto picker = present(ImagePickerControllerSourceType::PhotoLibrary, false);
    ASSERT_EQ(picker->photos().size(), 3u);  // the text file is no picture
    EXPECT_EQ(picker->photos()[0].filename(), "a.PNG");

    // A file that does not decode is not handed over.
    EXPECT_FALSE(picker->choosePhoto(2));
    // Thumbnail tags count up from the base in list order, so base + 1 is b.png.
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withTag(kit::ImagePickerController::kThumbnailBaseTag + 1)))
        << driver_.lastError();
    // The delegate dismisses the picker with animation, so time has to pass before the root
    // presents nothing.
    driver_.advance(1);
    ASSERT_EQ(delegate_->picked.size(), 1u);
    const auto& info = delegate_->picked[0];
    EXPECT_EQ(info.file.filename(), "b.png");
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->size(), (kit::Size{40, 30}));
    EXPECT_EQ(info.editedImage, info.originalImage) << "no editing: the picture as it is";
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(ImagePickerControllerTest, EditingCutsTheSquareTheFingerMovedOverThePicture) {
    // Red covers x from 0 to 100 and blue the rest, so a pixel's colour tells which side of the
    // picture it was cut from.
    writePhoto("wide.png", {200, 100}, kit::Color::red(), kit::Color::blue());
    const auto picker = present(ImagePickerControllerSourceType::PhotoLibrary, true);
    ASSERT_TRUE(picker->choosePhoto(0));
    driver_.advance(0.5);
    ASSERT_TRUE(picker->cropView());
    auto& crop = *picker->cropView();
    // The picture is wider than tall, so the largest square that fits is as wide as the picture is
    // high.
    EXPECT_DOUBLE_EQ(crop.cropRect().size.width, crop.pictureRect().size.height);

    // As far left as it goes: the red half only.
    crop.moveCrop({-1000, 0});
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withText(kit::ImagePickerController::kChooseTitle)))
        << driver_.lastError();
    driver_.advance(1);
    ASSERT_EQ(delegate_->picked.size(), 1u);
    const auto edited = delegate_->picked[0].editedImage;
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->pixelWidth(), 100);
    EXPECT_EQ(edited->pixelHeight(), 100);
    // The two samples lie near both sides of the 100 pixel cut. Had the square stayed in the
    // middle, at 50 to 150, x = 90 would come from x = 140 of the picture and be blue.
    EXPECT_EQ(edited->pixel(10, 50), kit::Color::red());
    EXPECT_EQ(edited->pixel(90, 50), kit::Color::red());
    EXPECT_EQ(delegate_->picked[0].originalImage->size(), (kit::Size{200, 100}));
}

TEST_F(ImagePickerControllerTest, CancelLeavesTheCropStepFirstAndThenThePicker) {
    writePhoto("one.png", {50, 50}, kit::Color::red(), kit::Color::red());
    const auto picker = present(ImagePickerControllerSourceType::PhotoLibrary, true);
    ASSERT_TRUE(picker->choosePhoto(0));
    ASSERT_TRUE(picker->cropView());
    // With the crop step open, cancel is a step back to the grid, and the delegate must not hear
    // of it.
    picker->cancel();
    EXPECT_FALSE(picker->cropView());
    EXPECT_EQ(delegate_->cancels, 0);
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withText(kit::ImagePickerController::kCancelTitle)))
        << driver_.lastError();
    driver_.advance(1);
    EXPECT_EQ(delegate_->cancels, 1);
    EXPECT_TRUE(delegate_->picked.empty());
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(ImagePickerControllerTest, AnEmptyFolderSaysSo) {
    const auto picker = present(ImagePickerControllerSourceType::PhotoLibrary, false);
    EXPECT_TRUE(picker->photos().empty());
    EXPECT_TRUE(driver_.expectView(kit::ViewQuery::withText(kit::ImagePickerController::kEmptyText), true));
}

TEST_F(ImagePickerControllerTest, TheCameraIsAvailableOnlyWhenTheDeviceHasOne) {
    // A provider is installed here but answers null, which has to count as no camera.
    kit::CameraDevice::setProvider([] { return std::shared_ptr<kit::CameraDevice>(); });
    EXPECT_FALSE(kit::ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::Camera));
    EXPECT_TRUE(kit::ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::PhotoLibrary));

    auto camera = std::make_shared<FakeCamera>();
    camera->picture = kit::Image::withColor(kit::Color::green(), {64, 48});
    // The lambda holds its own reference to the camera, while the test keeps one to read the
    // capture count later.
    kit::CameraDevice::setProvider([camera] { return camera; });
    EXPECT_TRUE(kit::ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::Camera));
    const auto picker = present(ImagePickerControllerSourceType::Camera, false);
    // Presenting is enough with this source: the picture is taken and handed over without a tap.
    EXPECT_EQ(camera->captures, 1);
    ASSERT_EQ(delegate_->picked.size(), 1u);
    // Pointers are compared, so the delegate must receive the very image the camera gave.
    EXPECT_EQ(delegate_->picked[0].originalImage, camera->picture);
    EXPECT_TRUE(delegate_->picked[0].file.empty());
}

TEST_F(ImagePickerControllerTest, ACameraThatGivesNoPictureSaysSoAndCancels) {
    auto camera = std::make_shared<FakeCamera>();
    kit::CameraDevice::setProvider([camera] { return camera; });
    present(ImagePickerControllerSourceType::Camera, true);
    EXPECT_TRUE(
        driver_.expectView(kit::ViewQuery::withText(kit::ImagePickerController::kCameraFailedText), true));
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withText(kit::ImagePickerController::kCancelTitle)));
    driver_.advance(1);
    // Exactly one cancel, the one from the tap: the failed capture must not report another by
    // itself.
    EXPECT_EQ(delegate_->cancels, 1);
}

TEST(PhotoLibraryTest, PicturesBeyondTheCapsAreRefused) {
    zova::test::TemporaryFolder folder;
    const auto huge = folder.path() / "huge.png";
    // A PNG header that announces 20000 x 20000 pixels: refused before any pixel memory is taken.
    kit::BitmapContext bitmap({1, 1}, 1);
    auto png = *bitmap.makeImage()->pngData();
    // IHDR width and height sit at bytes 16..23.
    const unsigned char dimension[] = {0, 0, 0x4E, 0x20};
    std::copy(std::begin(dimension), std::end(dimension), png.begin() + 16);
    std::copy(std::begin(dimension), std::end(dimension), png.begin() + 20);
    ASSERT_TRUE(kit::Files::writeAtomically(huge, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    EXPECT_FALSE(kit::PhotoLibrary::load(huge));
    EXPECT_FALSE(kit::PhotoLibrary::load(folder.path() / "missing.png"));
}

TEST(PhotoLibraryTest, TheFolderComesFromTheSettingsOrTheXdgPicturesFolder) {
    const kit::Settings given(kit::Json{{"photos", {{"folder", "/srv/pictures"}}}});
    EXPECT_EQ(kit::PhotoLibrary::defaultFolder(given), "/srv/pictures");

    zova::test::TemporaryFolder config;
    ASSERT_TRUE(kit::Files::writeAtomically(config.path() / "user-dirs.dirs",
                                            "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // The values are copied into strings because setenv may invalidate what getenv returned. The
    // pointers themselves serve later just to tell set from unset.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("HOME", "/home/sales", 1);
    // The comment line in the file has to be skipped and $HOME replaced by the current home
    // folder.
    EXPECT_EQ(kit::PhotoLibrary::defaultFolder(kit::Settings()), "/home/sales/Bilder");
    // Without a user-dirs.dirs file to read, the answer falls back to Pictures in the home folder.
    setenv("XDG_CONFIG_HOME", "/nonexistent-config", 1);
    EXPECT_EQ(kit::PhotoLibrary::xdgPicturesFolder(), "/home/sales/Pictures");
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    oldConfig ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
