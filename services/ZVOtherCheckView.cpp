#include "services/ZVOtherCheckView.h"

#include "foundation/ui/CalculateUtil.h"
#include "platform/core/Date.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "services/ZVCheckCell.h"
#include "services/ZVOtherCheckViewDelegate.h"

namespace {
constexpr double kOtherPickerHeight = 100;
}  // namespace

ZVOtherCheckView::ZVOtherCheckView(const kit::Rect& frame) : ZVCheckFormView(frame, 2) {}

std::shared_ptr<ZVOtherCheckView> ZVOtherCheckView::make(const kit::Rect& frame) {
    auto page = std::make_shared<ZVOtherCheckView>(frame);
    page->build();
    return page;
}

void ZVOtherCheckView::build() {
    buildCommon();
    const double w = bounds().size.width;
    defaultImg_ = kit::Image::named(kPlaceholderImageName);
    const kit::Size placeholder = defaultImg_ ? defaultImg_->size() : kit::Size{240, 170};
    contentImg_ = std::make_shared<kit::ImageView>(kit::Rect{(w - placeholder.width) / 2, 20, placeholder.width,
                                                             placeholder.height});
    contentImg_->setImage(defaultImg_);

    rows_.push_back(hintRow(kHintText, 4, w));
    photoRow_ = std::make_shared<kit::View>(kit::Rect{0, 0, w, 0});
    photoRow_->setBackgroundColor(kit::Color::white());
    photoRow_->addSubview(contentImg_);
    takePhotoButton_ = addTakePhotoButton(*photoRow_, 0, kTakePhotoTag);
    rows_.push_back(photoRow_);
    const kit::Rect rowFrame{0, 0, w, ZVCheckCell::kRowHeight};
    const std::pair<const char*, const char*> fields[] = {{"有效期", "请填写有效期"},
                                                          {"Zova账户名", "请填写用户名/手机/邮箱"}};
    for (const auto& [title, placeholderText] : fields) {
        auto row = std::make_shared<ZVCheckCell>(rowFrame, title, placeholderText);
        addInputField(row->contentInput());
        rows_.push_back(row);
    }
    for (const auto& row : rows_) myTabelView_->addSubview(row);
    layoutRows();

    datePicker_ = std::make_shared<kit::DatePicker>(
        kit::Rect{0, bounds().size.height - kOtherPickerHeight, w, kOtherPickerHeight});
    datePicker_->setTextColor(kit::Color::white());
    datePicker_->setBackgroundColor(kit::Color::black());
    datePicker_->setHidden(true);
    if (kit::Runtime::exists()) {
        datePicker_->setMinimumDate(kit::Date::fromTimeInterval(kit::Runtime::current().clock().secondsSince1970()));
    }
    const std::weak_ptr<ZVOtherCheckView> weak = std::static_pointer_cast<ZVOtherCheckView>(shared_from_this());
    datePicker_->addTarget(
        [weak](kit::Control&) {
            if (const auto page = weak.lock()) page->dateChanged();
        },
        kit::ControlEvents::ValueChanged);
    addSubview(datePicker_);
}

void ZVOtherCheckView::layoutSubviews() {
    ZVCheckFormView::layoutSubviews();
    const kit::Size size = bounds().size;
    if (datePicker_) datePicker_->setFrame({0, size.height - kOtherPickerHeight, size.width, kOtherPickerHeight});
}

void ZVOtherCheckView::layoutRows() {
    const double w = bounds().size.width;
    const double p = contentImg_->frame().size.height;
    const auto& subviews = photoRow_->subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        if (subviews[i] != takePhotoButton_) continue;
        const kit::Rect button = subviews[i]->frame();
        subviews[i]->setFrame({button.origin.x, p + 35, button.size.width, button.size.height});
        if (i + 1 < subviews.size()) subviews[i + 1]->setFrame({(w - 200) / 2, p + 35 + takePhotoHeight_, 200, 30});
    }
    double y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const double height = i == 1 ? p + 120 : 50;
        rows_[i]->setFrame({0, y, w, height});
        y += height;
    }
    myTabelView_->setContentSize({w, y + 100});
}

void ZVOtherCheckView::reSetImage(const kit::ImagePtr& image) {
    if (!image) return;
    hasSelectImg_ = true;
    const kit::Size placeholder = defaultImg_ ? defaultImg_->size() : contentImg_->frame().size;
    contentImg_->setFrame(photoFrame(image, placeholder, bounds().size.width, 20));
    contentImg_->setImage(image);
    layoutRows();
}

void ZVOtherCheckView::getPicture(long) {
    datePicker_->setHidden(true);
    if (const auto delegate = delegate_.lock()) delegate->otherCheckViewTakePhoto(*this);
}

void ZVOtherCheckView::dateChanged() {
    const std::string text = CalculateUtil::getStringFromDate(datePicker_->date());
    inputTFArray_[0]->setText(text);
    contentArray_[0] = text;
}

bool ZVOtherCheckView::textFieldShouldBeginEditing(kit::TextField& textField) {
    if (indexOfField(textField) == 0) {
        endEditing(true);
        datePicker_->setHidden(false);
        return false;
    }
    datePicker_->setHidden(true);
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
        setSubmitEnabled(false);
        delegate->otherCheckViewUploadMessage(*this, contentArray_, contentImg_->image());
    }
}
