#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class ImageView;
class TableView;
class TableViewCell;
class TextField;
}  // namespace kit

// What the three document pages of the qualification check share: the form table
// (`myTabelView`) of a hint row, a photo row and the field rows, the text fields with the content
// they hand over (`inputTFArray`, `contentArray`), the keyboard lift and the submit button
// "提交审核", which is disabled from an accepted submit until uploadFinish. The page builds its
// field rows once and owns them; the table only shows them. A tap on a row ends editing on the
// whole page. Nothing typed is cleared by an upload. Main thread only.
class ZVCheckFormView : public kit::View,
                        public kit::TextFieldDelegate,
                        public kit::TableViewDataSource,
                        public kit::TableViewDelegate {
public:
    static constexpr const char* kIncompleteText = "请完善您的提交资料";
    static constexpr const char* kSubmitTitle = "提交审核";
    static constexpr const char* kEnabledHex = "#44c1fe";
    static constexpr const char* kPhotoNote = "上传图片内容需清晰可辨";
    static constexpr const char* kTakePhotoImageName = "Arbitration-takePhoto";
    static constexpr long kShortLiftTag = 10;
    static constexpr long kFormTag = 10;  // the form table
    static constexpr long kHintRow = 0;
    static constexpr long kPhotoRow = 1;
    static constexpr long kFirstFieldRow = 2;
    static constexpr double kShortLift = 180;
    static constexpr double kLongLift = 220;

    const std::vector<std::string>& contentArray() const { return contentArray_; }
    const std::vector<std::shared_ptr<kit::TextField>>& inputTFArray() const { return inputTFArray_; }
    const std::shared_ptr<kit::Button>& uploadButton() const { return uploadButton_; }
    const std::shared_ptr<kit::TableView>& myTabelView() const { return myTabelView_; }
    double originalY() const { return originalY_; }
    // The page's resting centre, once its pager has placed it.
    void setOriginalY(double centerY) { originalY_ = centerY; }

    // YES when any content entry is empty.
    bool hasEmptyContent() const;
    // Enables the submit button again once the delegate's upload has ended.
    void uploadFinish();

    bool textFieldShouldReturn(kit::TextField& textField) override;
    void textFieldDidEndEditing(kit::TextField& textField) override;

    // The form table.
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                      const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void layoutSubviews() override;

protected:
    ZVCheckFormView(const kit::Rect& frame, std::size_t contentCount, std::string hintText, std::size_t hintBlackCount);

    // A tap on a form row: ends editing on the whole page.
    virtual void formRowTapped();
    // A new cell for the photo row (the table asks again after every photo) and its height.
    virtual std::shared_ptr<kit::TableViewCell> photoRow() = 0;
    virtual double photoRowHeight() const = 0;
    virtual void uploadMessage() = 0;
    virtual void getPicture(long tag) = 0;

    // The index of the field in inputTFArray, or -1.
    long indexOfField(const kit::TextField& field) const;
    // Appends a field to inputTFArray with the page as its delegate.
    void addInputField(const std::shared_ptr<kit::TextField>& field);
    // Appends a field row below the earlier ones, at the page's width.
    void addFieldRow(const std::shared_ptr<kit::TableViewCell>& row);
    // Brings the field's row into view and gives the field the keyboard.
    void focusField(kit::TextField& field);
    // Every field's text into contentArray.
    void readFields();
    void setSubmitEnabled(bool enabled);
    void showMessage(const std::string& text);
    // Moves the page up for the keyboard (by the field's tag), or back to where it rests.
    void liftForField(const kit::TextField& field);
    void dropBack();
    // Shows the photo row again at its new height, animated.
    void reloadPhotoRow();

    // A take-photo button with its note below it, its top at `y`, in the row's content view.
    std::shared_ptr<kit::Button> addTakePhotoButton(kit::TableViewCell& row, double y, long tag);
    // A new photo row cell at the page's width.
    std::shared_ptr<kit::TableViewCell> makePhotoCell() const;
    // The photo view's frame for an image shown at the placeholder's width.
    static kit::Rect photoFrame(const kit::ImagePtr& image, kit::Size placeholder, double pageWidth, double y);

    std::shared_ptr<kit::TextFieldDelegate> selfDelegate();
    void buildCommon();
    // The form's frame: the page's width, from the top down to just above the submit button, so
    // that the rows fill the page above it.
    kit::Rect formFrame() const;

    std::vector<std::string> contentArray_;
    std::vector<std::shared_ptr<kit::TextField>> inputTFArray_;
    std::shared_ptr<kit::TableView> myTabelView_;
    std::shared_ptr<kit::Button> uploadButton_;
    double originalY_ = 0;
    double takePhotoHeight_ = 36;

private:
    // The hint row: the first `hintBlackCount_` characters black, the rest dark red.
    std::shared_ptr<kit::TableViewCell> hintRow() const;

    std::string hintText_;
    std::size_t hintBlackCount_;
    std::vector<std::shared_ptr<kit::TableViewCell>> fieldRows_;
};
