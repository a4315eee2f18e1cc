#pragma once

#include "services/ZVCheckFormView.h"

#include <memory>
#include <string>

namespace kit {
class DatePicker;
class ImageView;
}  // namespace kit

class ZVOtherCheckViewDelegate;

// The other-documents page "其他证件": a photo of the document, the date until which it is valid
// (from a date picker that offers nothing before the page was made) and the merchant's account
// name. Hands photo taking and the upload to its delegate. Made with make(); main thread only.
class ZVOtherCheckView : public ZVCheckFormView {
public:
    static constexpr const char* kHintText = "请您选择其他证件认证";
    static constexpr const char* kPlaceholderImageName = "Arbitration-defult";
    static constexpr long kTakePhotoTag = 4103;  // for scripts

    static std::shared_ptr<ZVOtherCheckView> make(const kit::Rect& frame);
    explicit ZVOtherCheckView(const kit::Rect& frame);

    void setDelegate(std::weak_ptr<ZVOtherCheckViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool hasSelectImg() const { return hasSelectImg_; }
    const std::shared_ptr<kit::ImageView>& contentImg() const { return contentImg_; }
    const std::shared_ptr<kit::DatePicker>& datePicker() const { return datePicker_; }

    void reSetImage(const kit::ImagePtr& image);
    void dateChanged();

    bool textFieldShouldBeginEditing(kit::TextField& textField) override;
    void textFieldDidBeginEditing(kit::TextField& textField) override;
    void layoutSubviews() override;
    void uploadMessage() override;
    void getPicture(long tag) override;

private:
    void build();
    void layoutRows();

    std::weak_ptr<ZVOtherCheckViewDelegate> delegate_;
    bool hasSelectImg_ = false;
    kit::ImagePtr defaultImg_;
    std::shared_ptr<kit::ImageView> contentImg_;
    std::shared_ptr<kit::DatePicker> datePicker_;
    std::vector<std::shared_ptr<kit::View>> rows_;
    std::shared_ptr<kit::View> photoRow_;
    std::shared_ptr<kit::Button> takePhotoButton_;
};
