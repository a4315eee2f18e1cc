/*
 * Runs a single rounded input field that first takes a name and then, in place, a password, with
 * editState_ telling which. The next button and the return key both end in userNameClick, which
 * reports the text to the delegate and, after a non-empty name, animates to the password step;
 * beganEdit animates the way back. During typing, a text observer widens the view around its
 * centre. Most positions derive from the view's height h: the circles are h wide, and the button
 * sits in the last h points.
 */
#include "app/login/ZVInputView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIView+ZV.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <numbers>

namespace {

constexpr double kInputViewFontSize = 20;
constexpr double kInputViewIconTilt = std::numbers::pi / 8;  // 0.39269908169872414

void inputViewShiftX(kit::View& view, double x) { ZV::setX(view, x); }

}  // namespace

// The steps depend on each other: weakSelf needs the shared_ptr made first, and the text observer
// needs the text field that setupSubViews makes.
std::shared_ptr<ZVInputView> ZVInputView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<ZVInputView>(frame);
    view->configSelf();
    view->setupSubViews();
    view->editState_ = kNameState;
    view->addTextObserver();
    return view;
}

// The width as made is kept because the view grows with its text: the password step returns to it,
// and the growth rule takes its lower limit from it.
ZVInputView::ZVInputView(const kit::Rect& frame) : kit::View(frame), originalWidth_(frame.size.width) {}

ZVInputView::~ZVInputView() = default;  // the subscription removes the text observer

std::weak_ptr<ZVInputView> ZVInputView::weakSelf() {
    return std::static_pointer_cast<ZVInputView>(shared_from_this());
}

double ZVInputView::height() const { return bounds().size.height; }

void ZVInputView::configSelf() {
    const double h = height();
    layer().setCornerRadius(h / 2);
    setClipsToBounds(true);
    layer().setBorderWidth(1);
    layer().setBorderColor(ZV::colorWithHexString(kBorderColor));
}

void ZVInputView::setupSubViews() {
    setupImageView();
    setupNextButton();
    setupTitleLabelAndTextField();
}

void ZVInputView::setupImageView() {
    const double h = height();

    // The half-ring that trails the name circle when it slides back in, below the circles.
    shapeLayer_ = std::make_shared<kit::ShapeLayer>();
    // It starts one full height left of the view, where clipping hides it, until beganEdit slides
    // it in.
    shapeLayer_->setFrame({-h, 0, h, h});
    shapeLayer_->setBackgroundColor(kit::Color::clear());
    const kit::Rect ringBounds = shapeLayer_->bounds();
    shapeLayer_->setPath(kit::Path::arc({ringBounds.midX(), ringBounds.midY()}, ringBounds.size.width / 2,
                                        -std::numbers::pi / 2, std::numbers::pi / 2, true));
    shapeLayer_->setStrokeColor(ZV::colorWithHexString(kBorderColor, 0.5));
    shapeLayer_->setFillColor(kit::Color::clear());
    shapeLayer_->setLineWidth(1);
    layer().addSublayer(shapeLayer_);

    // Makes one ring with its icon inside, so that moving the ring carries the icon along. The
    // given icon size is used only when the picture is missing.
    const auto circle = [&](std::shared_ptr<kit::ImageView>& ring, std::shared_ptr<kit::ImageView>& icon,
                            kit::Size iconSize, const char* iconName) {
        ring = std::make_shared<kit::ImageView>(kit::Rect{0, 0, h, h});
        ring->setImage(kit::Image::named("login_circle.png"));
        addSubview(ring);
        IVArray_.push_back(ring);
        icon = std::make_shared<kit::ImageView>(kit::Rect{{0, 0}, iconSize});
        icon->setImage(kit::Image::named(iconName));
        if (icon->image()) icon->sizeToFit();
        icon->setCenter({h / 2, h / 2});
        ring->addSubview(icon);
    };
    // The order counts twice: the name circle, added last, covers the password circle, and
    // IVArray_ holds the password ring at 0 and the name ring at 1, from which beganEdit works out
    // their places.
    circle(passwordIV_, passwordSubIV_, {19, 22}, "login_password.png");
    passwordIV_->setHidden(true);
    circle(nameIV_, nameSubIV_, {22, 22}, "login_userName.png");

    for (const auto& ring : IVArray_) ring->setFrame({0, 0, h, h});
}

void ZVInputView::setupNextButton() {
    const double h = height();
    const double w = bounds().size.width;
    nextButton_ = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    nextButton_->setBackgroundImage(kit::Image::named("login_arrow"), kit::ControlState::Normal);
    nextButton_->setBackgroundImage(kit::Image::named("login_arrow_hl"), kit::ControlState::Highlighted);
    nextButton_->setFrame({w - h, 5, h - 10, h - 10});
    // The centre overrides the frame's origin. In a view of 300 by 57 the button is 47 square and
    // centred at (271.5, 28.5), which leaves 5 points above, below and to its right.
    nextButton_->setCenter({w - h / 2, h / 2});
    nextButton_->setTag(kNextButtonTag);
    addSubview(nextButton_);

    nextImageView_ = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 13.5, 25});
    nextImageView_->setImage(kit::Image::named("login_editView_arrow.png"));
    const kit::Rect buttonBounds = nextButton_->bounds();
    nextImageView_->setCenter({buttonBounds.midX(), buttonBounds.midY()});
    nextButton_->addSubview(nextImageView_);

    const auto weak = weakSelf();
    // Turns a member function into a control handler that holds the view weakly. The view owns the
    // button, so a strong hold here would keep both alive for good.
    const auto on = [weak](void (ZVInputView::*action)(kit::Button&)) {
        return [weak, action](kit::Control& sender) {
            if (const auto self = weak.lock()) ((*self).*action)(static_cast<kit::Button&>(sender));
        };
    };
    nextButton_->addTarget(on(&ZVInputView::touchDownAction), kit::ControlEvents::TouchDown);
    nextButton_->addTarget(on(&ZVInputView::touchUpOutSide), kit::ControlEvents::TouchUpOutside);
    nextButton_->addTarget(on(&ZVInputView::nextAction), kit::ControlEvents::TouchUpInside);
}

void ZVInputView::setupTitleLabelAndTextField() {
    const double h = height();
    // The field starts 8 points after the circle and ends 5 before the button, which must
    // therefore be set up first. In a view of 300 by 57 it runs from 65 to 243, with the button at
    // 248. The y given here is replaced by the centring below.
    textField_ = std::make_shared<kit::TextField>(
        kit::Rect{h + 8, h - 30, nextButton_->frame().origin.x - 5 - h - 8, 0.7 * h});
    ZV::setCenterY(*textField_, h / 2);
    textField_->setAutocorrectionType(kit::TextAutocorrectionType::No);
    textField_->setAutocapitalizationType(kit::TextAutocapitalizationType::None);
    textField_->setReturnKeyType(kit::ReturnKeyType::Next);
    textField_->setKeyboardType(kit::KeyboardType::ASCIICapable);
    textField_->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(weakSelf().lock()));
    textField_->setTintColor(ZV::colorWithHexString(kBorderColor));
    textField_->setTextColor(ZV::colorWithHexString(kBorderColor));
    textField_->setFont(kit::Font::systemFont(kInputViewFontSize));
    textField_->setTextAlignment(kit::TextAlignment::Center);
    setTextFieldPlaceHoder();
    addSubview(textField_);
}

void ZVInputView::setTextFieldPlaceHoder() {
    textField_->setPlaceholderColor(ZV::colorWithHexString(kBorderColor, 0.5));
    if (editState_ == kNameState) {
        textField_->setPlaceholder(kNamePlaceholder);
        textField_->setSecureTextEntry(false);
    } else {
        textField_->setPlaceholder(kPasswordPlaceholder);
        textField_->setSecureTextEntry(true);
    }
}

void ZVInputView::setEditState(unsigned state) {
    // Setting the current state again leaves the placeholder and the secure entry untouched.
    if (state == editState_) return;
    editState_ = state;
    setTextFieldPlaceHoder();
}

void ZVInputView::addTextObserver() {
    // Without a runtime nothing reports typing, and the width changes only when beganEdit asks for
    // it.
    if (!kit::Runtime::exists()) return;
    textObserver_ = kit::Runtime::current().notificationCenter().addObserver(
        std::string(kit::TextField::kTextDidChangeNotification),
        [weak = weakSelf()](const kit::Notification&) {
            if (const auto self = weak.lock()) self->changeFrame();
        },
        textField_.get());
}

// Button feedback.

void ZVInputView::touchDownAction(kit::Button& sender) {
    kit::View::animateWithDuration(0.3, 0, kit::ViewAnimationOptions::CurveLinear,
                                   [&sender] { sender.setTransform(kit::AffineTransform::scale(0.7, 0.7)); });
}

void ZVInputView::touchUpOutSide(kit::Button& sender) {
    kit::View::animateWithDuration(0.3, 0, kit::ViewAnimationOptions::CurveLinear,
                                   [&sender] { sender.setTransform(kit::AffineTransform::identity()); });
}

void ZVInputView::nextAction(kit::Button& sender) {
    // A press that ends inside the button does not pass through TouchUpOutside, so the shrink from
    // touchDownAction is undone here. From the return key there is nothing to undo.
    touchUpOutSide(sender);
    userNameClick();
}

bool ZVInputView::textFieldShouldReturn(kit::TextField& textField) {
    // Chosen before nextAction, which can change editState_: a return in the name step sets Go for
    // the password to come, one in the password step sets Next.
    textField.setReturnKeyType(editState_ != kNameState ? kit::ReturnKeyType::Next : kit::ReturnKeyType::Go);
    nextAction(*nextButton_);
    return true;
}

// The steps.

void ZVInputView::userNameClick() {
    // The delegate may drop its last reference to this view while handling the call, for instance
    // when a sign-in replaces the screen; this one keeps the view alive until the method ends.
    const std::shared_ptr<ZVInputView> keep = std::static_pointer_cast<ZVInputView>(shared_from_this());
    const std::string text = textField_->text();
    const auto target = delegate();
    if (editState_ == kPasswordState) {
        if (target) target->inputViewPasswordDidEndEditing(*this, text);
        return;
    }
    // The delegate comes first, while the field still shows the name at its present place and
    // size, because the card lays its label over it. It is told of an empty name too, so that it
    // can refuse it, but the step then does not change.
    if (target) target->inputViewNameDidEndEditing(*this, text);
    if (text.empty()) return;
    updateImageViewState();
}

void ZVInputView::updateImageViewState() {
    // Shown before the animation, as the name circle covers it and uncovers it by sliding away to
    // the right.
    passwordIV_->setHidden(false);
    const kit::Point remembered = center();
    textField_->setText("");
    setEditState(kPasswordState);

    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    kit::View::animateWithDuration(0.7, 0, kit::ViewAnimationOptions::CurveEaseIn, [this, remembered, screenWidth] {
        const double h = height();
        inputViewShiftX(*nameIV_, screenWidth);
        // Changing the width alone moves the centre, so the remembered one is put back and the
        // view shrinks evenly from both sides.
        ZV::setWidth(*this, originalWidth_);
        setCenter(remembered);
        // The button is placed before the text field, whose width is worked out from the button's
        // new left edge. At 300 by 57 that is 248 - 5 - 57 - 8 = 178, the width it had at the
        // start.
        nextButton_->setCenter({originalWidth_ - h / 2, h / 2});
        ZV::setWidth(*textField_, nextButton_->frame().origin.x - 5 - h - 8);
    });
    shapeLayer_->setHidden(true);
}

void ZVInputView::beganEdit() {
    const double h = height();
    for (std::size_t i = 0; i < IVArray_.size(); ++i) {
        const kit::Rect frame = IVArray_[i]->frame();
        // Both rings start out of sight on the left, the name ring 15 points further out: with h =
        // 57 the password ring is at -57 and the name ring at -72.
        IVArray_[i]->setFrame({-h - 15.0 * static_cast<double>(i), 0, frame.size.width, frame.size.height});
    }
    passwordIV_->setHidden(true);
    setEditState(kNameState);
    // The caller has already put the name back into the field, so the view takes the width for
    // that text before anything slides in.
    calculateAndChange();
    shapeLayer_->setFrame({-h, 0, h, h});
    shapeLayer_->setHidden(false);
    // Moved past the right edge only after the growth rule, which places the button itself and
    // would undo this.
    inputViewShiftX(*nextButton_, bounds().size.width);

    const double width = bounds().size.width;  // as the growth rule left it
    kit::View::animateWithDuration(
        0.3, 0, kit::ViewAnimationOptions::CurveEaseInOut,
        [this, h, width] {
            const std::size_t count = IVArray_.size();
            // With two rings the password ring ends at x = 3 and the name ring at 0. The password
            // ring stays hidden until the next password step.
            for (std::size_t i = 0; i < count; ++i) inputViewShiftX(*IVArray_[i], static_cast<double>(count - 1 - i) * 3);
            shapeLayer_->setFrame({0, 0, h, h});
            nextButton_->setCenter({width - h / 2, h / 2});
        },
        [weak = weakSelf()](bool) {
            const auto self = weak.lock();
            if (!self) return;
            self->shapeLayer_->setHidden(true);
            self->animateSubView();
        });
    // Set outside the animation block, so both icons tilt at once, 22.5 degrees in opposite
    // directions, and stay tilted until the slide's completion calls animateSubView.
    nameSubIV_->setTransform(kit::AffineTransform::rotation(kInputViewIconTilt));
    nextImageView_->setTransform(kit::AffineTransform::rotation(-kInputViewIconTilt));
}

void ZVInputView::animateSubView() {
    kit::View::animateWithDuration(0.5, 0, 0.4, 0.5, kit::ViewAnimationOptions::None, [this] {
        nameSubIV_->setTransform(kit::AffineTransform::identity());
        nextImageView_->setTransform(kit::AffineTransform::identity());
    });
}

void ZVInputView::shake() {
    // Animations still running on these layers are dropped first, so that a repeated refusal
    // starts a fresh shake.
    layer().removeAllAnimations();
    nameSubIV_->layer().removeAllAnimations();
    passwordSubIV_->layer().removeAllAnimations();

    kit::KeyframeAnimation field("transform.translation.x");
    // Swings 15 points to each side, then half as far, and ends at 0. Only the layer's translation
    // is animated, so the view's frame, which the growth rule relies on, stays as it was.
    field.setValues({0.0, -15.0, 0.0, 15.0, 0.0, -7.5, 0.0, 7.5, 0.0});
    field.setDuration(0.5);
    layer().addAnimation(field, "translate");

    kit::KeyframeAnimation icons("transform.translation.x");
    // The icons set off to the right while the field goes left, so they seem to lag behind it.
    // Both circles' icons get the animation, so the step does not matter.
    icons.setValues({0.0, 8.0, 0.0, -8.0, 4.0, 0.0, -4.0, 0.0});
    icons.setDuration(0.5);
    nextImageView_->layer().addAnimation(icons);
    nameSubIV_->layer().addAnimation(icons);
    passwordSubIV_->layer().addAnimation(icons);
}

// Growth with the text.

double ZVInputView::widthOfText(const std::string& text) const {
    // The box is far wider than the view so that the text is measured as one line; the 15 points
    // are room added for the growth rule.
    return kit::TextMeasurer::boundingSize(text, textField_->font(), {2000, 20}).width + 15;
}

void ZVInputView::changeFrame() { calculateAndChange(); }

void ZVInputView::calculateAndChange() {
    // The text as typed: in the password step the field follows the password, not its dots.
    const std::string& text = textField_->text();
    const double h = height();
    const double w = widthOfText(text);
    // Outside this range the view keeps the size it has. At an original 300 by 57 the lower limit
    // is 300 - 124 = 176, so text narrower than 161 points, 176 less the added 15, changes
    // nothing. The upper limit stops the growth near maxWidth_.
    if (w < originalWidth_ - (2 * h + 10) || w > maxWidth_ - (2 * h + 10)) return;

    // The text field fits its text, centred in the height.
    const kit::Size fitted = kit::TextMeasurer::lineSize(text, textField_->font()).roundedUp();
    ZV::setSize(*textField_, fitted);
    ZV::setCenterY(*textField_, h / 2);

    const kit::Rect fieldFrame = textField_->frame();
    // The 15 points become 10 between text and button and 5 at the right edge. With the field at x
    // = 65, text 180 wide and a button of 47, the new width is 307.
    const double newWidth = fieldFrame.origin.x + fieldFrame.size.width + nextButton_->frame().size.width + 15;
    // Kept across the width change, so that the view grows to both sides and not only to the
    // right.
    const kit::Point keptCenter = center();
    ZV::setWidth(*this, newWidth);
    setCenter(keptCenter);

    const kit::Size buttonSize = nextButton_->frame().size;
    nextButton_->setFrame({newWidth - buttonSize.width, 0, buttonSize.width, buttonSize.height});
    // Gives the button the same place relative to the right edge as at setup: for a width of 307
    // its centre is at 278.5 and its left edge at 255, 10 past the end of the text.
    nextButton_->setCenter({newWidth - h / 2, h / 2});
}
