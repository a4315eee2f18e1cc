#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class ImageView;
class ScrollView;
class TextField;
}  // namespace kit

// What the three document pages of the qualification check share: the form in a vertical scroll
// view (`myTabelView`), the hint and photo rows, the text fields with the content they hand over
// (`inputTFArray`, `contentArray`), the keyboard lift and the submit button "提交审核", which is
// disabled from an accepted submit until uploadFinish. Nothing typed is cleared by an upload.
// Main thread only.
class ZVCheckFormView : public kit::View, public kit::TextFieldDelegate {
public:
    static constexpr const char* kIncompleteText = "请完善您的提交资料";
    static constexpr const char* kSubmitTitle = "提交审核";
    static constexpr const char* kEnabledHex = "#44c1fe";
    static constexpr const char* kPhotoNote = "上传图片内容需清晰可辨";
    static constexpr const char* kTakePhotoImageName = "Arbitration-takePhoto";
    static constexpr long kShortLiftTag = 10;
    static constexpr long kFormTag = 10;  // the form table
    static constexpr double kShortLift = 180;
    static constexpr double kLongLift = 220;

    const std::vector<std::string>& contentArray() const { return contentArray_; }
    const std::vector<std::shared_ptr<kit::TextField>>& inputTFArray() const { return inputTFArray_; }
    const std::shared_ptr<kit::Button>& uploadButton() const { return uploadButton_; }
    const std::shared_ptr<kit::ScrollView>& myTabelView() const { return myTabelView_; }
    double originalY() const { return originalY_; }
    // The page's resting centre, once its pager has placed it.
    void setOriginalY(double centerY) { originalY_ = centerY; }

    // YES when any content entry is empty.
    bool hasEmptyContent() const;
    // Enables the submit button again once the delegate's upload has ended.
    void uploadFinish();

    bool textFieldShouldReturn(kit::TextField& textField) override;
    void textFieldDidEndEditing(kit::TextField& textField) override;

    void layoutSubviews() override;

protected:
    ZVCheckFormView(const kit::Rect& frame, std::size_t contentCount);

    // The index of the field in inputTFArray, or -1.
    long indexOfField(const kit::TextField& field) const;
    // Appends a field to inputTFArray with the page as its delegate.
    void addInputField(const std::shared_ptr<kit::TextField>& field);
    // Every field's text into contentArray.
    void readFields();
    void setSubmitEnabled(bool enabled);
    void showMessage(const std::string& text);
    // Moves the page up for the keyboard (by the field's tag), or back to where it rests.
    void liftForField(const kit::TextField& field);
    void dropBack();

    // The hint row: the first `blackCount` characters black, the rest dark red.
    std::shared_ptr<kit::View> hintRow(const std::string& text, std::size_t blackCount, double width) const;
    // A take-photo button with its note below it, its top at `y`.
    std::shared_ptr<kit::Button> addTakePhotoButton(kit::View& row, double y, long tag);
    // The photo view's frame for an image shown at the placeholder's width.
    static kit::Rect photoFrame(const kit::ImagePtr& image, kit::Size placeholder, double pageWidth, double y);

    std::shared_ptr<kit::TextFieldDelegate> selfDelegate();
    virtual void uploadMessage() = 0;
    virtual void getPicture(long tag) = 0;

    std::vector<std::string> contentArray_;
    std::vector<std::shared_ptr<kit::TextField>> inputTFArray_;
    std::shared_ptr<kit::ScrollView> myTabelView_;
    std::shared_ptr<kit::Button> uploadButton_;
    double originalY_ = 0;
    double takePhotoHeight_ = 36;

    void buildCommon();
};
