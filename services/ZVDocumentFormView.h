#pragma once

#include "services/ZVCheckFormView.h"

#include <memory>
#include <string>

namespace kit {
class DatePicker;
class ImageView;
}  // namespace kit

// A check form for one document: the licence page and the other-documents page. One photo of the
// document, shown at the placeholder's width, with the take-photo button under it; dates come from
// a date picker over the bottom of the page (white text on black), which a form row tap or the
// take-photo button hides again, so that the submit button under it shows. Main thread only.
class ZVDocumentFormView : public ZVCheckFormView {
public:
    static constexpr double kPickerHeight = 100;

    bool hasSelectImg() const { return hasSelectImg_; }
    const std::shared_ptr<kit::ImageView>& contentImg() const { return contentImg_; }
    const std::shared_ptr<kit::DatePicker>& datePicker() const { return datePicker_; }

    // Shows the picked photo at the placeholder's width, in its own aspect ratio.
    void reSetImage(const kit::ImagePtr& image);
    // Writes the picker's date into the field it serves.
    virtual void dateChanged() = 0;

    void layoutSubviews() override;
    void getPicture(long tag) override;

protected:
    ZVDocumentFormView(const kit::Rect& frame, std::size_t contentCount, std::string hintText,
                       std::size_t hintBlackCount, const char* placeholderImageName, long takePhotoTag);

    // The table, the submit button, the photo view and the hidden date picker.
    void buildDocument();
    // Shows or hides the date picker. While it shows, the form's end scrolls up above it.
    void setDatePickerShown(bool shown);
    // Asks the delegate for a photo.
    virtual void requestPhoto() = 0;

    void formRowTapped() override;
    std::shared_ptr<kit::TableViewCell> photoRow() override;
    double photoRowHeight() const override;

    bool hasSelectImg_ = false;
    kit::ImagePtr defaultImg_;
    std::shared_ptr<kit::ImageView> contentImg_;
    std::shared_ptr<kit::DatePicker> datePicker_;

private:
    const char* placeholderImageName_;
    long takePhotoTag_;
};
