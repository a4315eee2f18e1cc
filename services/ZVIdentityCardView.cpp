/*
 * Fills the common check form with two photos, three text fields and a submit step. A photo
 * button's tag travels through getPicture to the delegate, and the picked image returns through
 * reSetImage with an index that chooses the photo. The hand photo sits below the front one, so
 * positions and row height are worked out from the current frames. uploadMessage reads the fields,
 * checks them and passes texts and images on together.
 */
#include "services/ZVIdentityCardView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "services/ZVCheckCell.h"
#include "services/ZVIdentityViewDelegate.h"

#include <algorithm>

namespace {

std::shared_ptr<kit::Label> identityCaption(const kit::Rect& frame, const std::string& text, bool centred) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(ZV::colorWithHexString("#000000"));
    if (centred) label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}

// A radius of 2 turns the 4 by 4 squares used here into round bullets.
std::shared_ptr<kit::View> identityDot(const kit::Rect& frame) {
    auto dot = std::make_shared<kit::View>(frame);
    dot->setBackgroundColor(kit::Color::black());
    dot->layer().setCornerRadius(2);
    dot->setClipsToBounds(true);
    return dot;
}

}  // namespace

// The first 3 is the number of text contents and has to match the rows that build adds.
ZVIdentityCardView::ZVIdentityCardView(const kit::Rect& frame) : ZVCheckFormView(frame, 3, kHintText, 3) {}

std::shared_ptr<ZVIdentityCardView> ZVIdentityCardView::make(const kit::Rect& frame) {
    auto page = std::make_shared<ZVIdentityCardView>(frame);
    page->build();
    return page;
}

// Checks the form only. The length test comes first, so back() and end() - 1 are valid even for
// empty input. Lengths are in bytes, and a non-ASCII character fails the digit test. Seventeen
// digits and an "X" pass; an "X" anywhere but last does not.
bool ZVIdentityCardView::validateIdentityCard(const std::string& text) {
    if (text.size() != 15 && text.size() != 18) return false;
    const auto digits = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(text.begin(), text.end() - 1, digits)) return false;
    const char last = text.back();
    return digits(last) || last == 'x' || last == 'X';
}

void ZVIdentityCardView::build() {
    buildCommon();
    const double w = bounds().size.width;
    const auto front = kit::Image::named(kFrontImageName);
    const auto hand = kit::Image::named(kHandImageName);
    // A missing image leaves the default 260 by 165, so the layout below still works.
    if (front) frontSize_ = front->size();
    if (hand) handSize_ = hand->size();
    contentImg_ = std::make_shared<kit::ImageView>(kit::Rect{(w - frontSize_.width) / 2, 60, frontSize_.width,
                                                             frontSize_.height});
    contentImg_->setImage(front);
    // With a front photo 165 high, that photo ends at y 225 and this one starts at 385. The space
    // between holds the first photo button and the second caption.
    contentTakeIDImg_ = std::make_shared<kit::ImageView>(
        kit::Rect{(w - handSize_.width) / 2, frontSize_.height + 220, handSize_.width, handSize_.height});
    contentTakeIDImg_->setImage(hand);

    // The order matters: kNumberIndex is 1, so the ID number must stay second for the keyboard
    // choice and the check in uploadMessage.
    const std::pair<const char*, const char*> fields[] = {
        {"姓名", "请填写姓名"}, {"身份证号", "请填写身份证号"}, {"Zova账户名", "请填用户名/手机/邮箱"}};
    for (const auto& [title, placeholder] : fields) {
        auto row = std::make_shared<ZVCheckCell>();
        row->titleLbel()->setText(title);
        row->contentInput()->setPlaceholder(placeholder);
        addInputField(row->contentInput());
        addFieldRow(row);
    }
    // The number may end in "x", which a digits-only keyboard would not offer.
    inputTFArray_[kNumberIndex]->setKeyboardType(kit::KeyboardType::ASCIICapable);
}

std::shared_ptr<kit::TableViewCell> ZVIdentityCardView::photoRow() {
    const double w = bounds().size.width;
    const double p = contentImg_->frame().size.height;
    const double q = contentTakeIDImg_->frame().size.height;
    // Uses the placeholder's width, so captions and dots keep their place when a photo is
    // replaced.
    const double left = (w - frontSize_.width) / 2;
    auto row = makePhotoCell();
    kit::View& content = row->contentView();
    content.addSubview(contentImg_);
    content.addSubview(contentTakeIDImg_);
    content.addSubview(identityCaption({left + 10, 10, 200, 40}, "身份证正面照", false));
    content.addSubview(identityDot({left, 28, 4, 4}));
    addTakePhotoButton(*row, p + 75, kFrontIndex);
    content.addSubview(identityDot({left, p + 188, 4, 4}));
    content.addSubview(identityCaption({left + 10, p + 170, 200, 40}, "手持身份证照", false));
    addTakePhotoButton(*row, p + 235 + q, kHandIndex);
    return row;
}

// The sum follows both photos: at 165 each the row is 650 high. The second button's offset is then
// 565, which leaves room below it.
double ZVIdentityCardView::photoRowHeight() const {
    return contentImg_->frame().size.height + contentTakeIDImg_->frame().size.height + 320;
}

// An index other than kFrontIndex is treated as the hand photo. A null image changes nothing, so
// an earlier photo and its flag remain.
void ZVIdentityCardView::reSetImage(const kit::ImagePtr& image, long index) {
    if (!image) return;
    const double w = bounds().size.width;
    if (index == kFrontIndex) {
        hasSelectImg_ = true;
        contentImg_->setFrame(photoFrame(image, frontSize_, w, 60));
        contentImg_->setImage(image);
        const kit::Rect hand = contentTakeIDImg_->frame();
        // A new front photo can have another height, so the hand photo moves with it but keeps its
        // own size. At a front height of 200 its top goes to 420.
        contentTakeIDImg_->setFrame({(w - handSize_.width) / 2, contentImg_->frame().size.height + 220,
                                     hand.size.width, hand.size.height});
    } else {
        hasSelectTakeImg_ = true;
        contentTakeIDImg_->setFrame(photoFrame(image, handSize_, w, contentImg_->frame().size.height + 220));
        contentTakeIDImg_->setImage(image);
    }
    // The row is reloaded last, because its height and contents are taken from the frames just
    // set.
    reloadPhotoRow();
}

void ZVIdentityCardView::getPicture(long tag) {
    if (const auto delegate = delegate_.lock()) delegate->identityViewtakePhoto(*this, tag);
}

void ZVIdentityCardView::textFieldDidBeginEditing(kit::TextField& textField) { liftForField(textField); }

void ZVIdentityCardView::uploadMessage() {
    // Must come first, as the checks below work on the contents it reads.
    readFields();
    if (hasEmptyContent() || !hasSelectImg_ || !hasSelectTakeImg_) {
        showMessage(kIncompleteText);
        return;
    }
    if (!validateIdentityCard(contentArray_[kNumberIndex])) {
        // The rejected number is cleared and its field focused, so it has to be typed again in
        // full.
        inputTFArray_[kNumberIndex]->setText("");
        focusField(*inputTFArray_[kNumberIndex]);
        showMessage(kBadNumberText);
        return;
    }
    // A disabled button means a submission has already been handed over, so a further call stops
    // here.
    if (!uploadButton_->isEnabled()) return;
    if (const auto delegate = delegate_.lock()) {
        // Done only when a delegate exists, since otherwise nothing would be sent and the button
        // would stay off. It comes before the call, so a delegate that enables the button again at
        // once is not overruled.
        setSubmitEnabled(false);
        // The images go in a fixed order, front first and then hand. The checks above ensure that
        // both were picked and are not the placeholders.
        delegate->identityCardViewUploadMessage(*this, contentArray_,
                                                {contentImg_->image(), contentTakeIDImg_->image()});
    }
}
