/*
 * Builds the sign-in card and steers its two steps. The input field reports a finished name or
 * password; for a name the card raises a label and a back button, and for a password it passes
 * both texts to its delegate, with username_ carrying the name from one step to the next. The back
 * button runs the first step in reverse and refills the field from the label. Apart from this,
 * keyboard notifications move the whole card, measured from the resting centre in oldY_.
 */
#include "app/login/ZVInputBgView.h"

#include "app/login/LoginDefaults.h"
#include "app/login/ZVInputView.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIView+ZV.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Runtime.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

namespace {

// Fractions of the main screen on a 375 x 667 design.
constexpr double kCardLogoInset = 0.018666666666666668;   // of W: 7 points
constexpr double kCardFieldGap = 0.10944527736131934;     // of H: 73 points
constexpr double kCardFieldHeight = 0.08545727136431784;  // of H: 57 points
// How far above the keyboard a lifted card ends: 5 + 20 points.
constexpr double kCardKeyboardGap = 5;
constexpr double kCardKeyboardMargin = 20;

}  // namespace

// Content and observers are added here and not in the constructor, because weakSelf needs a
// shared_ptr that already owns the card.
std::shared_ptr<ZVInputBgView> ZVInputBgView::initWithFrame(const kit::Rect& frame) {
    auto card = std::make_shared<ZVInputBgView>(frame);
    card->setDefault();
    card->addObservers();
    card->oldY_ = card->center().y;
    return card;
}

ZVInputBgView::ZVInputBgView(const kit::Rect& frame) : ZVBaseView(frame) {}

ZVInputBgView::~ZVInputBgView() = default;  // the subscriptions remove the keyboard observers

std::weak_ptr<ZVInputBgView> ZVInputBgView::weakSelf() {
    return std::static_pointer_cast<ZVInputBgView>(shared_from_this());
}

void ZVInputBgView::setDefault() {
    const kit::Rect screen = kit::Screen::mainScreen().bounds();
    const double screenWidth = screen.size.width;
    const double screenHeight = screen.size.height;
    const double w = bounds().size.width;

    headBackgroundIV_ = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 50, 50});
    headBackgroundIV_->setImage(kit::Image::named("login_bg_head.png"));
    // The 50 by 50 frame stays only when the picture is missing. The logo, and through it the
    // input field, are placed from whichever size results.
    if (headBackgroundIV_->image()) headBackgroundIV_->sizeToFit();
    ZV::setCenterX(*headBackgroundIV_, w / 2);
    ZV::setY(*headBackgroundIV_, 0);
    addSubview(headBackgroundIV_);

    // On a screen 375 points wide the inset is 7, so a head image 100 points square holds a logo
    // of 86, and a corner radius of 43 makes it a circle.
    const double inset = kCardLogoInset * screenWidth;
    const kit::Size head = headBackgroundIV_->bounds().size;
    logoIV_ = std::make_shared<kit::ImageView>(
        kit::Rect{inset, inset, head.width - 2 * inset, head.height - 2 * inset});
    logoIV_->setImage(kit::Image::named("login_logo_Zova.png"));
    logoIV_->layer().setCornerRadius(logoIV_->bounds().size.width / 2);
    logoIV_->setClipsToBounds(true);
    headBackgroundIV_->addSubview(logoIV_);

    // The logo's frame is in the head image's coordinates, whose top is the card's top.
    const double logoBottom = logoIV_->frame().maxY();
    nameEditView_ = ZVInputView::initWithFrame(
        {0, logoBottom + kCardFieldGap * screenHeight, w, kCardFieldHeight * screenHeight});
    // Set before a remembered name is replayed below, since userNameClick reports the name through
    // this delegate.
    nameEditView_->setDelegate(std::weak_ptr<ZVInputViewDelegate>(weakSelf().lock()));
    addSubview(nameEditView_);

    // A remembered name takes the same path as a typed one: inputViewNameDidEndEditing sets the
    // label, logo, back button and username_, and the field then moves on to the password step.
    if (const auto last = LoginDefaults::lastUserName(kit::UserDefaults::standardUserDefaults())) {
        nameEditView_->textField()->setText(*last);
        nameEditView_->userNameClick();
    }
    // The replay above may already have made, placed and shown this button; otherwise it is made
    // here with alpha 0 and waits for the first name.
    addSubview(backButton());
}

void ZVInputBgView::addObservers() {
    // Without a runtime there is no notification centre to observe, and the card simply does not
    // react to the keyboard.
    if (!kit::Runtime::exists()) return;
    auto& center = kit::Runtime::current().notificationCenter();
    const auto weak = weakSelf();
    keyboardShowObserver_ = center.addObserver(std::string(kit::Keyboard::kWillShowNotification),
                                               [weak](const kit::Notification& notification) {
                                                   if (const auto self = weak.lock())
                                                       self->keyboardWillShow(notification.userInfo);
                                               });
    keyboardHideObserver_ = center.addObserver(std::string(kit::Keyboard::kWillHideNotification),
                                               [weak](const kit::Notification& notification) {
                                                   if (const auto self = weak.lock())
                                                       self->keyboardWillHide(notification.userInfo);
                                               });
}

const std::shared_ptr<kit::Label>& ZVInputBgView::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = std::make_shared<kit::Label>();
        nameLabel_->setTextColor(ZV::colorWithHexString(kNameColor));
        // The label borrows the field's font so that it can lie over the typed text unnoticed;
        // nameEditView_ must therefore exist before the first call.
        nameLabel_->setFont(nameEditView_->textField()->font());
        nameLabel_->setTextAlignment(kit::TextAlignment::Center);
    }
    return nameLabel_;
}

const std::shared_ptr<kit::Button>& ZVInputBgView::backButton() {
    if (!backButton_) {
        backButton_ = kit::Button::buttonWithType(kit::ButtonType::System);
        backButton_->setBackgroundImage(kit::Image::named("login_backward.png"), kit::ControlState::Normal);
        backButton_->setTag(kBackButtonTag);
        backButton_->setAlpha(0);
        backButton_->addTarget(
            [weak = weakSelf()](kit::Control& sender) {
                if (const auto self = weak.lock()) self->backButtonClick(static_cast<kit::Button&>(sender));
            },
            kit::ControlEvents::TouchUpInside);
    }
    return backButton_;
}

void ZVInputBgView::shakeInputView() { nameEditView_->shake(); }

// The steps.

void ZVInputBgView::inputViewNameDidEndEditing(ZVInputView& view, const std::string& text) {
    // An empty name only shakes the field: ZVInputView makes the same test after this call and
    // stays in the name step.
    if (text.empty()) {
        view.shake();
        return;
    }
    if (const auto picture = LoginDefaults::pictureAddress(kit::UserDefaults::standardUserDefaults(), text)) {
        logoIV_->setImageWithURL(*picture, nullptr);
    }
    // The label has to cover the typed text before the animation starts, so that the name seems to
    // rise out of the field. The field still holds the name here; ZVInputView empties it after
    // this method returns.
    updateNameLabelWithText(text);

    const auto& label = nameLabel();
    const auto& back = backButton();
    const double middle = bounds().size.width / 2;
    const double logoBottom = logoIV_->frame().maxY();
    const kit::Size labelSize = label->bounds().size;
    if (back->currentBackgroundImage()) back->setBounds({{0, 0}, back->currentBackgroundImage()->size()});
    // The label's top ends 20 points below the logo, and the button's centre 20 points right of
    // the label. With the logo ending at 43, a card 300 wide and a label of 80 by 24, the label is
    // centred at (150, 75) and the button at (210, 75).
    const double y = logoBottom + labelSize.height / 2 + 20;
    back->setCenter({middle + labelSize.width / 2 + 20, y});
    back->setAlpha(0);
    kit::View::animateWithDuration(0.3, 0, kit::ViewAnimationOptions::CurveLinear, [&label, &back, middle, y] {
        back->setAlpha(1);
        label->setCenter({middle, y});
    });
    username_ = text;
}

void ZVInputBgView::updateNameLabelWithText(const std::string& text) {
    const auto& label = nameLabel();
    const auto& field = nameEditView_->textField();
    addSubview(label);
    label->setFrame(field->convertRectToView(field->bounds(), this));
    label->setText(text);
    label->sizeToFit();
    // Fitting changed the label's size, so it is centred again. A centre is given in the
    // superview's coordinates, hence the conversion from there, while the frame above starts from
    // the field's own bounds.
    label->setCenter(field->superview()->convertPointToView(field->center(), this));
}

void ZVInputBgView::inputViewPasswordDidEndEditing(ZVInputView& view, const std::string& text) {
    if (text.empty()) {
        view.shake();
        return;
    }
    password_ = text;
    endEditing(true);
    // The receiver gets references to the card's own strings, and password_ is emptied as soon as
    // the call returns, so it must copy the password if it needs it later. With no delegate the
    // password is just dropped.
    if (const auto target = delegate()) target->loginWithUserName(username_, password_);
    // The card has handed the password over and keeps no copy of its own.
    password_.clear();
}

void ZVInputBgView::backButtonClick(kit::Button& sender) {
    sender.setAlpha(1);
    const auto& label = nameLabel();
    const auto& field = nameEditView_->textField();
    // Taken now, in the card's coordinates, as the point the label sinks to; the field itself is
    // refilled only once the label has arrived.
    const kit::Point fieldCenter = field->superview()->convertPointToView(field->center(), this);
    kit::View::animateWithDuration(
        0.3, 0, kit::ViewAnimationOptions::CurveLinear,
        [&label, &sender, fieldCenter] {
            label->setCenter(fieldCenter);
            sender.setAlpha(0);
        },
        [weak = weakSelf()](bool) {
            const auto self = weak.lock();
            if (!self) return;
            const auto& label = self->nameLabel();
            const auto& field = self->nameEditView_->textField();
            label->removeFromSuperview();
            field->setFont(label->font());
            // The text goes in before beganEdit, which measures it to choose the field's width and
            // switches the field back to the name step.
            field->setText(label->text());
            self->nameEditView_->beganEdit();
            if (!field->isFirstResponder()) field->becomeFirstResponder();
        });
}

void ZVInputBgView::touchesBegan(const kit::TouchSet&, const kit::Event&) { endEditing(true); }

// The keyboard lift.

void ZVInputBgView::keyboardWillShow(const kit::Json& userInfo) {
    const auto end = kit::Keyboard::frameEnd(userInfo);
    const double duration = kit::Keyboard::animationDuration(userInfo);
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    // A keyboard resting on the screen's bottom edge has a height equal to the space below its
    // top: on a 667 point screen, 216 high with its top at 451. For any other frame, or none, the
    // card goes back to its resting place.
    if (!end || end->size.height != screenHeight - end->origin.y) {
        moveCenterY(oldY_, duration);
        return;
    }
    // The card's centre is in its superview's coordinates, so the keyboard's top is converted to
    // them before the two are compared.
    const auto parent = superview();
    const double keyboardTop =
        parent ? parent->convertRectFromView(*end, nullptr).origin.y : end->origin.y;
    // Measured from where the card rests, so that a second will-show (the secure entry of the
    // password step shows the keyboard again) keeps a lifted card where it is.
    const double restingBottom = oldY_ + bounds().size.height / 2;
    if (keyboardTop > restingBottom) return;
    // With the card's centre resting at 300, a height of 300 and the keyboard's top at 400, the
    // resting bottom is 450. The card rises by 50 + 5 + 20 = 75 to a centre of 225, and its bottom
    // at 375 is 25 above the keyboard.
    moveCenterY(oldY_ - (restingBottom - keyboardTop + kCardKeyboardGap) - kCardKeyboardMargin, duration);
}

void ZVInputBgView::keyboardWillHide(const kit::Json& userInfo) {
    moveCenterY(oldY_, kit::Keyboard::animationDuration(userInfo));
}

void ZVInputBgView::moveCenterY(double y, double duration) {
    if (center().y == y) return;  // nothing to move: no animation that would hold off touches
    kit::View::animateWithDuration(duration, 0, kit::ViewAnimationOptions::CurveLinear,
                                   [this, y] { ZV::setCenterY(*this, y); });
}
