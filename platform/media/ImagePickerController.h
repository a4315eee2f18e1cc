#pragma once

#include "platform/media/ImagePickerControllerDelegate.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Button;
class ImageCropView;
class Label;
class ScrollView;

enum class ImagePickerControllerSourceType { PhotoLibrary, Camera };

// The full-screen picture chooser. From the photo library it shows the pictures as a grid of
// thumbnails under a bar with "取消"; from the camera it takes one picture at once. When editing
// is allowed, a chosen picture goes through the square crop step ("取消" back, "选取" to use the
// square). The delegate hears the result or the cancel; it dismisses the picker. Main thread only.
class ImagePickerController : public ViewController {
public:
    static constexpr const char* kClassName = "ImagePickerController";
    static constexpr const char* kLibraryTitle = "照片";
    static constexpr const char* kCropTitle = "裁剪";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kChooseTitle = "选取";
    static constexpr const char* kEmptyText = "没有照片";
    static constexpr const char* kCameraFailedText = "无法使用相机";
    static constexpr double kBarHeight = 64;
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;
    static constexpr long kThumbnailBaseTag = 5000;

    ImagePickerController() = default;

    // Whether pictures can come from the source: the library always, the camera only when the
    // device has one.
    static bool isSourceTypeAvailable(ImagePickerControllerSourceType source);

    std::string className() const override { return kClassName; }

    ImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerControllerSourceType source) { sourceType_ = source; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The library's folder; the standard library's by default.
    void setLibraryFolder(std::filesystem::path folder) { libraryFolder_ = std::move(folder); }

    // The library's pictures as the grid shows them.
    const std::vector<std::filesystem::path>& photos() const { return photos_; }
    // Chooses the picture at the index, as a tap on its thumbnail does. False when it does not decode.
    bool choosePhoto(std::size_t index);
    // The crop step, while it shows.
    const std::shared_ptr<ImageCropView>& cropView() const { return cropView_; }
    // "选取" of the crop step.
    void finishCrop();
    // "取消": out of the crop step back to the grid, or out of the picker.
    void cancel();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildBar(const std::string& title, bool withChoose);
    void showLibrary();
    void showCamera();
    void showMessage(const std::string& text);
    void showCrop(ImagePtr picture, std::filesystem::path file);
    void finish(ImagePtr original, ImagePtr edited, std::filesystem::path file);
    void picked(ImagePtr picture, std::filesystem::path file);
    void clearContent();

    ImagePickerControllerSourceType sourceType_ = ImagePickerControllerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::optional<std::filesystem::path> libraryFolder_;
    std::vector<std::filesystem::path> photos_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<ScrollView> grid_;
    std::shared_ptr<Label> message_;
    std::shared_ptr<ImageCropView> cropView_;
    std::filesystem::path cropFile_;
    bool finished_ = false;
    bool cameraTried_ = false;
};

}  // namespace kit
