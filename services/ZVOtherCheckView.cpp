/*
 * Builds the other-documents form on the shared document form and sends what it collects to a
 * weakly held delegate. The order of the rows added in build() fixes the indices used later: 0 is
 * the validity date, 1 the account name. A tap on the date field opens the picker instead of an
 * edit, and dateChanged writes the choice back. Submitting reads and checks the fields before the
 * delegate gets them.
 */
#include "services/ZVOtherCheckView.h"

#include "foundation/ui/CalculateUtil.h"
#include "platform/core/Date.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "services/ZVCheckCell.h"
#include "services/ZVOtherCheckViewDelegate.h"

ZVOtherCheckView::ZVOtherCheckView(const kit::Rect& frame)
    : ZVDocumentFormView(frame, 2, kHintText, 4, kPlaceholderImageName, kTakePhotoTag) {}

std::shared_ptr<ZVOtherCheckView> ZVOtherCheckView::make(const kit::Rect& frame) {
    auto page = std::make_shared<ZVOtherCheckView>(frame);
    page->build();
    return page;
}

void ZVOtherCheckView::build() {
    buildDocument();
    // No separators below the last row.
    myTabelView_->setTableFooterView(std::make_shared<kit::View>(kit::Rect{}));
    const std::pair<const char*, const char*> fields[] = {{"有效期", "请填写有效期"},
                                                          {"Zova账户名", "请填写用户名/手机/邮箱"}};
    for (const auto& [title, placeholderText] : fields) {
        auto row = std::make_shared<ZVCheckCell>();
        row->titleLbel()->setText(title);
        row->contentInput()->setPlaceholder(placeholderText);
        addInputField(row->contentInput());
        addFieldRow(row);
    }
    // The clock belongs to the runtime, so without one the picker gets no lower limit here.
    if (kit::Runtime::exists()) {
        datePicker_->setMinimumDate(kit::Date::fromTimeInterval(kit::Runtime::current().clock().secondsSince1970()));
    }
}

void ZVOtherCheckView::requestPhoto() {
    if (const auto delegate = delegate_.lock()) delegate->otherCheckViewTakePhoto(*this);
}

void ZVOtherCheckView::dateChanged() {
    const std::string text = CalculateUtil::getStringFromDate(datePicker_->date());
    inputTFArray_[0]->setText(text);
    contentArray_[0] = text;
}

bool ZVOtherCheckView::textFieldShouldBeginEditing(kit::TextField& textField) {
    if (indexOfField(textField) == 0) {
        // Ends a running edit of the account field before the picker appears; the false result
        // keeps the date field itself from starting one.
        endEditing(true);
        setDatePickerShown(true);
        return false;
    }
    setDatePickerShown(false);
    return true;
}

void ZVOtherCheckView::textFieldDidBeginEditing(kit::TextField& textField) { liftForField(textField); }

void ZVOtherCheckView::uploadMessage() {
    readFields();
    if (hasEmptyContent() || !hasSelectImg_) {
        showMessage(kIncompleteText);
        return;
    }
    if (!uploadButton_->isEnabled()) return;
    if (const auto delegate = delegate_.lock()) {
        // Disabled before the hand-over, so that a second call during the upload stops at the
        // isEnabled check. With the delegate gone nothing is sent and the button stays enabled.
        setSubmitEnabled(false);
        delegate->otherCheckViewUploadMessage(*this, contentArray_, contentImg_->image());
    }
}
