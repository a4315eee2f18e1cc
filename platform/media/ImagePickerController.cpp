/*
 * Runs one picking session in which a folder grid or a single camera shot supplies the picture.
 * Both routes meet in picked, which opens the crop step when editing is allowed and otherwise
 * finishes at once. Each step clears the previous content and builds its own bar, so the grid, the
 * message and the crop view replace one another. Once finished_ is set, by finish or by a cancel
 * that leaves the picker, no second outcome is reported. The source and the library folder need to
 * be set before the view loads, because the grid is built at that point.
 */
#include "platform/media/ImagePickerController.h"

#include "platform/media/CameraDevice.h"
#include "platform/media/ImageCropView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace kit {

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

// Asks for the current camera anew on each call, so the answer can change when a provider is
// installed or a device comes or goes.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType source) {
    if (source == ImagePickerControllerSourceType::PhotoLibrary) return true;
    return CameraDevice::current() != nullptr;
}

void ImagePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    if (sourceType_ == ImagePickerControllerSourceType::Camera) {
        // Gives the user a cancel button until viewDidAppear takes the picture; showCamera then
        // clears this bar.
        buildBar("", false);
    } else {
        showLibrary();
    }
}

void ImagePickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The camera takes its picture once the picker is on screen, so that a picture handed over
    // at once may dismiss it.
    if (sourceType_ == ImagePickerControllerSourceType::Camera && !cameraTried_) {
        // Set before the capture, so that a later appearance of the same picker does not take
        // another picture.
        cameraTried_ = true;
        showCamera();
    }
}

// Takes the current step off the screen. Members that were not built in this step are null and are
// skipped. photos_ and cropFile_ stay as they are, so a photo index remains usable after the grid
// is gone.
void ImagePickerController::clearContent() {
    const std::shared_ptr<View> parts[] = {bar_, grid_, message_, cropView_};
    for (const auto& part : parts) {
        if (part) part->removeFromSuperview();
    }
    bar_.reset();
    grid_.reset();
    message_.reset();
    cropView_.reset();
}

void ImagePickerController::buildBar(const std::string& title, bool withChoose) {
    const double width = view()->bounds().size.width;
    bar_ = std::make_shared<View>(Rect{0, 0, width, kBarHeight});
    bar_->setBackgroundColor(Color::withWhite(0.1));
    auto label = std::make_shared<Label>(Rect{width / 2 - 100, 20, 200, 44});
    label->setText(title);
    label->setTextColor(Color::white());
    label->setFont(Font::systemFont(17));
    label->setTextAlignment(TextAlignment::Center);
    bar_->addSubview(label);

    // The handlers hold the picker weakly: it owns the bar, which holds the buttons and their
    // handlers, so a strong pointer would keep all of them alive in a circle. A tap after the
    // picker is gone does nothing.
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto cancelButton = std::make_shared<Button>(ButtonType::System, Rect{width - 70, 20, 60, 44});
    cancelButton->setTitle(kCancelTitle, ControlState::Normal);
    cancelButton->setTitleColor(Color::white(), ControlState::Normal);
    cancelButton->addTarget(
        [weakSelf](Control&) {
            if (const auto self = std::static_pointer_cast<ImagePickerController>(weakSelf.lock())) self->cancel();
        },
        ControlEvents::TouchUpInside);
    bar_->addSubview(cancelButton);

    if (withChoose) {
        auto chooseButton = std::make_shared<Button>(ButtonType::System, Rect{10, 20, 60, 44});
        chooseButton->setTitle(kChooseTitle, ControlState::Normal);
        chooseButton->setTitleColor(Color::white(), ControlState::Normal);
        chooseButton->addTarget(
            [weakSelf](Control&) {
                if (const auto self = std::static_pointer_cast<ImagePickerController>(weakSelf.lock())) {
                    self->finishCrop();
                }
            },
            ControlEvents::TouchUpInside);
        bar_->addSubview(chooseButton);
    }
    view()->addSubview(bar_);
}

void ImagePickerController::showMessage(const std::string& text) {
    const Rect bounds = view()->bounds();
    message_ = std::make_shared<Label>(Rect{0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight});
    message_->setText(text);
    message_->setTextColor(Color::gray());
    message_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(message_);
}

// Reads the folder again each time it runs, also on the way back from the crop step, so the grid
// and photos_ reflect the files present at that moment. All pictures are decoded here, one after
// another, before the grid is added to the view.
void ImagePickerController::showLibrary() {
    clearContent();
    buildBar(kLibraryTitle, false);
    const PhotoLibrary library = libraryFolder_ ? PhotoLibrary(*libraryFolder_) : PhotoLibrary::standard();
    photos_ = library.photos();
    if (photos_.empty()) {
        showMessage(kEmptyText);
        return;
    }
    const Rect bounds = view()->bounds();
    grid_ = std::make_shared<ScrollView>(Rect{0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight});
    grid_->setBackgroundColor(Color::white());
    // Four columns have five gaps, counting both edges: a width of 320 gives (320 - 2 * 5) / 4 =
    // 77.5 points a side.
    const double side = (bounds.size.width - kSpacing * (kColumns + 1)) / kColumns;
    const double scale = Screen::mainScreen().scale();
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    std::size_t shown = 0;
    for (std::size_t index = 0; index < photos_.size(); ++index) {
        const auto picture = PhotoLibrary::load(photos_[index]);
        const long column = static_cast<long>(shown % kColumns);
        const long row = static_cast<long>(shown / kColumns);
        auto cell = std::make_shared<Button>(
            ButtonType::Custom,
            Rect{kSpacing + column * (side + kSpacing), kSpacing + row * (side + kSpacing), side, side});
        cell->setBackgroundColor(Color::withWhite(0.9));
        // A file that does not decode keeps its grey cell, so that cell positions, tags and
        // indices stay in step with photos_. Tapping it does nothing, because choosePhoto refuses
        // it.
        if (picture) cell->setBackgroundImage(PhotoLibrary::thumbnail(*picture, side, scale), ControlState::Normal);
        cell->setTag(kThumbnailBaseTag + static_cast<long>(index));
        cell->addTarget(
            [weakSelf, index](Control&) {
                if (const auto self = std::static_pointer_cast<ImagePickerController>(weakSelf.lock())) {
                    self->choosePhoto(index);
                }
            },
            ControlEvents::TouchUpInside);
        grid_->addSubview(cell);
        ++shown;
    }
    // Rounds up so that a part-filled last row counts: 9 pictures give (9 + 3) / 4 = 3 rows and,
    // with cells of 77.5, a content height of 2 + 3 * 79.5 = 240.5.
    const long rows = static_cast<long>((shown + kColumns - 1) / kColumns);
    grid_->setContentSize({bounds.size.width, kSpacing + rows * (side + kSpacing)});
    view()->addSubview(grid_);
}

// A missing camera and a failed capture end the same way, with a message under a bar whose cancel
// button still leaves the picker. A picture goes on with an empty path, which marks it as coming
// from the camera.
void ImagePickerController::showCamera() {
    clearContent();
    const auto camera = CameraDevice::current();
    const ImagePtr picture = camera ? camera->capturePicture() : nullptr;
    if (!picture) {
        buildBar("", false);
        showMessage(kCameraFailedText);
        return;
    }
    picked(picture, {});
}

bool ImagePickerController::choosePhoto(std::size_t index) {
    // The index may come from any caller, so it is checked against the current list; after the
    // session has finished nothing can be chosen.
    if (index >= photos_.size() || finished_) return false;
    const auto picture = PhotoLibrary::load(photos_[index]);
    if (!picture) return false;
    picked(picture, photos_[index]);
    return true;
}

void ImagePickerController::picked(ImagePtr picture, std::filesystem::path file) {
    if (allowsEditing_) {
        showCrop(std::move(picture), std::move(file));
    } else {
        // Without editing the same picture serves as original and edited, so a delegate can read
        // either field.
        finish(picture, picture, std::move(file));
    }
}

void ImagePickerController::showCrop(ImagePtr picture, std::filesystem::path file) {
    clearContent();
    buildBar(kCropTitle, true);
    const Rect bounds = view()->bounds();
    cropView_ = std::make_shared<ImageCropView>(
        Rect{0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight}, std::move(picture));
    // Kept until finishCrop, which reports the file together with the uncut picture held by the
    // crop view.
    cropFile_ = std::move(file);
    view()->addSubview(cropView_);
}

// Does nothing outside the crop step. If the cut yields no picture, the step stays open and the
// user can try again or cancel.
void ImagePickerController::finishCrop() {
    if (!cropView_) return;
    const auto edited = cropView_->cropped();
    if (!edited) return;
    finish(cropView_->picture(), edited, cropFile_);
}

void ImagePickerController::cancel() {
    if (finished_) return;
    // Only a library picture has a grid to go back to; cancelling the crop of a camera picture
    // ends the session. Going back leaves finished_ false, so another picture can be chosen.
    if (cropView_ && sourceType_ == ImagePickerControllerSourceType::PhotoLibrary) {
        showLibrary();
        return;
    }
    // Set before the delegate is told, so a delegate that calls back into cancel or finishCrop
    // causes no second report.
    finished_ = true;
    if (const auto delegate = delegate_.lock()) {
        delegate->imagePickerControllerDidCancel(*this);
    } else {
        dismissViewControllerAnimated(true);
    }
}

// Reports the first result and ignores later ones. With a delegate, dismissing is left to it; when
// none is set or it has already been destroyed, the picker dismisses itself.
void ImagePickerController::finish(ImagePtr original, ImagePtr edited, std::filesystem::path file) {
    if (finished_) return;
    finished_ = true;
    const ImagePickerMediaInfo info{std::move(original), std::move(edited), std::move(file)};
    if (const auto delegate = delegate_.lock()) {
        delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    } else {
        dismissViewControllerAnimated(true);
    }
}

}  // namespace kit
