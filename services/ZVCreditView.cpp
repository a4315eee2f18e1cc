/*
 * Stacks two form pages in one scroll view whose own scrolling is off, so showPage does the
 * turning. The next button hands the account name to the delegate, and the answer comes back
 * through getIdMessageFinish, which turns to page two when the payload is an object. A complete
 * identity is shown masked while nameText_ and idCardText_ hold the full values; uploadMess swaps
 * these back in before the hand-over. lastPage and creditFinish return to page one and wipe the
 * stored identity, lastPage only after a successful lookup. build must run before the other
 * instance methods, because they use the views it makes.
 */
#include "services/ZVCreditView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIView+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "services/ZVCreditViewDelegate.h"
#include "services/ZVSingleInputView.h"

namespace {

// Shared by creditButton and setUploadEnabled, so a submit button that is enabled again matches
// the other two.
constexpr const char* kCreditEnabledHex = "#44c1fe";
constexpr double kCreditLiftDuration = 0.3;

std::shared_ptr<kit::Button> creditButton(const kit::Rect& frame, const std::string& title) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom, frame);
    button->setTitle(title, kit::ControlState::Normal);
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    button->layer().setCornerRadius(5);
    button->setBackgroundColor(ZV::colorWithHexString(kCreditEnabledHex));
    return button;
}

// A text field's text as a string, or "" for a missing or non-text member.
std::string creditText(const kit::Json& object, const char* key) {
    const kit::Json* member = kit::jsonMember(object, key);
    // The type is tested before the value is read, so a number or null under the key gives "" and
    // the lookup then counts as incomplete.
    return member && member->is_string() ? member->get<std::string>() : std::string();
}

}  // namespace

ZVCreditView::ZVCreditView(const kit::Rect& frame) : kit::View(frame) {}

// build calls shared_from_this, which needs an owning shared_ptr, so it cannot run in the
// constructor. A page constructed directly has no subviews.
std::shared_ptr<ZVCreditView> ZVCreditView::make(const kit::Rect& frame) {
    auto page = std::make_shared<ZVCreditView>(frame);
    page->build();
    return page;
}

// Tries to cut one UTF-16 unit off the front, then two, and takes the first cut that gives a valid
// string. "张三" becomes "*三" on the first try. A one-character name ends as "*", and an empty name
// stays empty so that no star stands for a missing value.
std::string ZVCreditView::maskedName(const std::string& name) {
    if (name.empty()) return name;
    const std::size_t length = kit::utf16Length(name);
    // The first character may take two UTF-16 units.
    for (std::size_t first = 1; first <= 2 && first <= length; ++first) {
        if (auto rest = kit::utf16Substring(name, first, length - first)) return "*" + *rest;
    }
    return "*";
}

// Keeps three characters, hides eleven and keeps the rest, so the length stays the same: 18
// characters give 3 + 11 stars + 4, and 15 give 3 + 11 + 1. textFieldDidChanged relies on this,
// since it judges the ID field by length even while it is masked.
std::string ZVCreditView::maskedIdCard(const std::string& number) {
    constexpr std::size_t kKept = 3;
    constexpr std::size_t kHidden = 11;
    const std::size_t length = kit::utf16Length(number);
    const std::string hidden(length, '*');
    if (length < kKept + kHidden) return hidden;
    const auto head = kit::utf16Substring(number, 0, kKept);
    const auto tail = kit::utf16Substring(number, kKept + kHidden, length - kKept - kHidden);
    // If either cut fails, the whole number is hidden rather than partly shown.
    if (!head || !tail) return hidden;
    return *head + std::string(kHidden, '*') + *tail;
}

void ZVCreditView::build() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    height_ = h;
    setBackgroundColor(kit::Color::white());
    // Taken once, before the page has been moved. Both keyboard moves are measured from this value
    // and not from the current centre, so repeated editing does not add up offsets.
    originalY_ = ZV::centerY(*this);
    const auto self = std::static_pointer_cast<ZVCreditView>(shared_from_this());
    // The button and field handlers hold the page weakly. The page owns those controls, so a
    // strong capture would form a cycle and keep it alive.
    const std::weak_ptr<ZVCreditView> weak = self;

    contentView_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, w, h});
    // Two page heights: page one starts at y 0 and page two at y h, the offsets that showPage
    // scrolls to.
    contentView_->setContentSize({w, 2 * h});
    contentView_->setBackgroundColor(kit::Color::white());
    contentView_->setShowsVerticalScrollIndicator(false);
    contentView_->setShowsHorizontalScrollIndicator(false);
    contentView_->setScrollEnabled(false);
    contentView_->setBounces(false);
    contentView_->setPagingEnabled(true);
    addSubview(contentView_);

    auto first = std::make_shared<kit::View>(kit::Rect{0, 0, w, h});
    auto second = std::make_shared<kit::View>(kit::Rect{0, h, w, h});
    contentView_->addSubview(first);
    contentView_->addSubview(second);

    // The lower 220 points are kept for the hint, the account row and the button. With h = 500 the
    // grey area takes 280, the hint starts at 280, the row at 330 and the button at 410. The clamp
    // keeps the height from going negative on a short page.
    const double greyHeight = std::max(0.0, h - 220);
    auto bgView = std::make_shared<kit::View>(kit::Rect{0, 0, w, greyHeight});
    bgView->setBackgroundColor(kit::Color(229.0 / 255, 229.0 / 255, 229.0 / 255));
    // The height test also guards the division below. A missing image just leaves the grey area
    // empty.
    if (const auto home = kit::Image::named("Arbitration-creditHome"); home && home->size().height > 0) {
        // The picture takes two thirds of the grey height and keeps its aspect ratio. For a grey
        // height of 300 it is 200 high and starts at 75, and a 100 by 50 image becomes 400 wide.
        const double imageHeight = greyHeight * 2 / 3;
        const double imageWidth = home->size().width * imageHeight / home->size().height;
        auto homeImgView =
            std::make_shared<kit::ImageView>(kit::Rect{(w - imageWidth) / 2, greyHeight / 4, imageWidth, imageHeight});
        homeImgView->setImage(home);
        bgView->addSubview(homeImgView);
    }
    first->addSubview(bgView);
    auto firstPageDisL = std::make_shared<kit::Label>(kit::Rect{0, h - 220, w, 40});
    firstPageDisL->setFont(kit::Font::systemFont(14));
    firstPageDisL->setTextAlignment(kit::TextAlignment::Center);
    firstPageDisL->setText("闪电认证身份  即刻反馈结果");
    first->addSubview(firstPageDisL);

    countInputView_ = std::make_shared<ZVSingleInputView>(kit::Rect{0, h - 170, w, 44});
    countInputView_->titleL()->setText("Zova账户名");
    countInputView_->inputTF()->setPlaceholder("请输入用户名/邮箱/手机号");
    countInputView_->inputTF()->setTag(kAccountTag);
    first->addSubview(countInputView_);
    nextButton_ = creditButton({10, h - 90, w - 20, 50}, "下一步");
    nextButton_->addTarget([weak](kit::Control&) { if (const auto page = weak.lock()) page->nextPage(); },
                           kit::ControlEvents::TouchUpInside);
    first->addSubview(nextButton_);

    secondPageDisL_ = std::make_shared<kit::Label>(kit::Rect{10, 0, w - 20, 50});
    second->addSubview(secondPageDisL_);
    // Needs secondPageDisL_ to exist already, as setHint writes straight into it.
    setHint(kInputHint);
    nameInputView_ = std::make_shared<ZVSingleInputView>(kit::Rect{0, 50, w, 44});
    nameInputView_->titleL()->setText("姓名");
    nameInputView_->inputTF()->setPlaceholder("请输入姓名");
    nameInputView_->inputTF()->setTag(kNameTag);
    second->addSubview(nameInputView_);
    idPutView_ = std::make_shared<ZVSingleInputView>(kit::Rect{0, 93, w, 44});
    idPutView_->titleL()->setText("身份证号");
    idPutView_->inputTF()->setPlaceholder("请输入身份证号");
    idPutView_->inputTF()->setTag(kIdTag);
    second->addSubview(idPutView_);
    lastButton_ = creditButton({10, 160, w / 2 - 20, 50}, "上一步");
    lastButton_->addTarget([weak](kit::Control&) { if (const auto page = weak.lock()) page->lastPage(); },
                           kit::ControlEvents::TouchUpInside);
    second->addSubview(lastButton_);
    // The two buttons share the row: with w = 320 the back button covers x 10 to 150 and this one
    // 170 to 310.
    uploadButton_ = creditButton({w / 2 + 10, 160, w / 2 - 20, 50}, "提交");
    uploadButton_->addTarget([weak](kit::Control&) { if (const auto page = weak.lock()) page->uploadMess(); },
                             kit::ControlEvents::TouchUpInside);
    second->addSubview(uploadButton_);
    // Both fields start empty, so submitting stays off until typing or a lookup fills them.
    setUploadEnabled(false);
    if (const auto word = kit::Image::named("Arbitration-creditword"); word && word->size().width > 0) {
        // Scales the picture to the page width less its margins: 600 by 300 on a 320 wide page
        // gives 300 by 150.
        const double wordHeight = word->size().height * (w - 20) / word->size().width;
        auto secondImgView = std::make_shared<kit::ImageView>(kit::Rect{10, 230, w - 20, wordHeight});
        secondImgView->setImage(word);
        second->addSubview(secondImgView);
    }

    for (const auto& row : {countInputView_, nameInputView_, idPutView_}) {
        row->inputTF()->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
    }
    // The account field is left out because it has no part in the submit button's state; nextPage
    // checks it when tapped.
    for (const auto& row : {nameInputView_, idPutView_}) {
        row->inputTF()->addTarget([weak](kit::Control&) { if (const auto page = weak.lock()) page->textFieldDidChanged(); },
                                  kit::ControlEvents::EditingChanged);
    }
}

// Read from the scroll offset, not from a flag. With a height of 500, an offset of 250 or more
// counts as page two.
bool ZVCreditView::onSecondPage() const { return contentView_->contentOffset().y >= height_ / 2; }

void ZVCreditView::showPage(bool second) {
    const double w = bounds().size.width;
    contentView_->scrollRectToVisible({0, second ? height_ : 0, w, height_}, true);
}

// Colours the first three UTF-16 units black and the rest red. kInputHint has 13 units, so it
// splits into 3 and 10. Taking the smaller of 3 and the length keeps the subtraction below from
// wrapping round on a shorter text.
void ZVCreditView::setHint(const std::string& text) {
    kit::AttributedString hint(text);
    const std::size_t length = kit::utf16Length(text);
    const std::size_t black = std::min<std::size_t>(3, length);
    hint.addAttributes(0, black, ZV::colorWithHexString("#000000"), kit::Font::systemFont(14));
    hint.addAttributes(black, length - black, ZV::colorWithHexString("#B4355E"), kit::Font::systemFont(14));
    secondPageDisL_->setAttributedText(std::move(hint));
}

// The background colour is set by hand here, so it has to change together with the enabled flag or
// the button would look wrong for its state.
void ZVCreditView::setUploadEnabled(bool enabled) {
    uploadButton_->setEnabled(enabled);
    uploadButton_->setBackgroundColor(enabled ? ZV::colorWithHexString(kCreditEnabledHex) : kit::Color::lightGray());
}

void ZVCreditView::showMessage(const std::string& text) { ZVFailureIndicator::showAddedToView(*this, ZVFailure(text)); }

// Does not turn the page itself. The page stays put until the delegate's answer reaches
// getIdMessageFinish, and if the delegate has gone the tap has no effect.
void ZVCreditView::nextPage() {
    const std::string account = countInputView_->inputTF()->text();
    if (account.empty()) {
        showMessage(kEmptyAccountText);
        return;
    }
    if (const auto delegate = delegate_.lock()) delegate->getIdMessage(*this, account);
}

// Sorts the answer into three cases. An object turns to page two, even if the name or number is
// missing, so the person can type them. A string payload, or a failure with a message, is shown as
// it is on the current page. Anything else, such as a null payload or a failure without a message,
// shows the general network text.
void ZVCreditView::getIdMessageFinish(const LookupOutcome& outcome) {
    endEditing(true);
    const kit::Json* payload = std::get_if<kit::Json>(&outcome);
    const ZVFailure* failure = std::get_if<ZVFailure>(&outcome);
    if (payload && payload->is_object()) {
        const std::string name = creditText(*payload, "name");
        const std::string number = creditText(*payload, "identityCard");
        // The identity itself stays off the console.
        kit::Log::line(std::string("getId:") + (name.empty() || number.empty() ? "incomplete" : "found"));
        showPage(true);
        if (!name.empty() && !number.empty()) {
            getMesResult_ = true;
            setHint(kCheckHint);
            // The full values must be kept here because the fields below receive masked text, from
            // which they cannot be recovered.
            nameText_ = name;
            idCardText_ = number;
            nameInputView_->inputTF()->setText(maskedName(name));
            idPutView_->inputTF()->setText(maskedIdCard(number));
            // Set directly, so a number found by the lookup is accepted whatever its length; the
            // 15 or 18 rule applies once a field is edited.
            setUploadEnabled(true);
        }
        return;
    }
    // A null pointer means that there is no text at all, which differs from an empty one.
    // payloadText is declared outside the branch so that the pointer to it is still valid when the
    // message is shown.
    const std::string* text = nullptr;
    std::string payloadText;
    if (payload && payload->is_string()) {
        payloadText = payload->get<std::string>();
        text = &payloadText;
    } else if (failure) {
        text = failure->message();
    }
    if (text) {
        ZVAnalytics::doEvent(std::string("btn_click_arbitration_Credit_tobindbus"));
        showMessage(*text);
        setHint(kInputHint);
        return;
    }
    showMessage(kNetworkFailureText);
}

// Tests length, not content: 15 or 18 UTF-16 units and a name that is not empty. Masked text
// passes as well, since masking an ID number keeps its length.
void ZVCreditView::textFieldDidChanged() {
    const std::size_t idLength = kit::utf16Length(idPutView_->inputTF()->text());
    setUploadEnabled(!nameInputView_->inputTF()->text().empty() && (idLength == 15 || idLength == 18));
}

void ZVCreditView::lastPage() {
    // Looked-up values are wiped so that they cannot be paired with another account. Text typed
    // without a lookup result stays in the fields. The flag is reset after this test because the
    // test and the choice of event depend on it.
    if (getMesResult_) {
        ZVAnalytics::doEvent(std::string("btn_click_arbitration_Credit_up"));
        nameInputView_->inputTF()->setText("");
        idPutView_->inputTF()->setText("");
        nameText_.clear();
        idCardText_.clear();
        setUploadEnabled(false);
    } else {
        ZVAnalytics::doEvent(std::string("btn_click_arbitration_Credit_unget_up"));
    }
    getMesResult_ = false;
    showPage(false);
}

void ZVCreditView::uploadMess() {
    const std::string nameField = nameInputView_->inputTF()->text();
    const std::string idField = idPutView_->inputTF()->text();
    if (nameField.empty() || idField.empty()) {
        showMessage(kIncompleteText);
        return;
    }
    endEditing(true);
    // A star in a field marks it as masked, so the stored value goes out instead. An ID mask has a
    // long run of stars, hence "***", while a masked name has a single one. Each field is decided
    // separately, so a retyped name can go out with the looked-up number.
    const std::string number = kit::contains(idField, "***") ? idCardText_ : idField;
    const std::string name = kit::contains(nameField, "*") ? nameText_ : nameField;
    ZVAnalytics::doEvent(std::string(getMesResult_ ? "btn_click_arbitration_Credit_upload"
                                                   : "btn_click_arbitration_Credit_unget_upload"));
    if (const auto delegate = delegate_.lock()) {
        // The account name is read again from page one's field, as it is not stored elsewhere.
        delegate->uploadMessage(*this, countInputView_->inputTF()->text(), name, number);
    }
}

// Unlike lastPage, this also clears the account name, so the next certification starts from an
// empty page one.
void ZVCreditView::creditFinish() {
    showPage(false);
    for (const auto& row : {nameInputView_, countInputView_, idPutView_}) row->inputTF()->setText("");
    nameText_.clear();
    idCardText_.clear();
    setUploadEnabled(false);
}

void ZVCreditView::moveCenterY(double y) {
    const std::weak_ptr<kit::View> weak = std::static_pointer_cast<kit::View>(shared_from_this());
    // The weak pointer keeps a pending animation from extending the page's life.
    kit::View::animateWithDuration(kCreditLiftDuration, [weak, y] {
        if (const auto page = weak.lock()) ZV::setCenterY(*page, y);
    });
}

void ZVCreditView::textFieldDidBeginEditing(kit::TextField& textField) {
    // The tag singles out the account field near the bottom of page one. With an original centre
    // of 300 the page rises to 90; the name and ID fields leave it where it is.
    if (textField.tag() == kAccountTag) moveCenterY(originalY_ - 210);
}

void ZVCreditView::textFieldDidEndEditing(kit::TextField& textField) {
    if (textField.tag() == kAccountTag) moveCenterY(originalY_ + 44);
}

// The return key just ends editing; it neither turns the page nor submits.
bool ZVCreditView::textFieldShouldReturn(kit::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}
