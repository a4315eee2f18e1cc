#include "platform/ui/TextField.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

// The border's padding on each side, the platform's.
double padding(TextBorderStyle style) {
    switch (style) {
        case TextBorderStyle::RoundedRect: return 7;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel: return 2;
        default: return 0;
    }
}

std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

// Content.

void TextField::setText(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    if (placeholder == placeholder_) {
        return;
    }
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color) {
    if (color == placeholderColor_) {
        return;
    }
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    if (font == font_) {
        return;
    }
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    if (color == textColor_) {
        return;
    }
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTintColor(const Color& color) {
    if (color == tintColor_) {
        return;
    }
    tintColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_) {
        return;
    }
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    if (style == borderStyle_) {
        return;
    }
    borderStyle_ = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::replaceSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (view == slot) {
        return;
    }
    if (slot) {
        slot->removeFromSuperview();
    }
    slot = std::move(view);
    if (slot) {
        addSubview(slot);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    replaceSideView(leftView_, std::move(view));
}

void TextField::setRightView(std::shared_ptr<View> view) {
    replaceSideView(rightView_, std::move(view));
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

// Keyboard settings.

void TextField::applyTraits() {
    setNeedsDisplay();
    if (!editing_) {
        return;
    }
    if (Window* const window = this->window()) {
        if (const auto keyboard = Keyboard::keyboardIn(*window)) {
            keyboard->setTraits(traits_);
        }
    }
}

void TextField::setKeyboardType(KeyboardType type) {
    traits_.keyboardType = type;
    applyTraits();
}

void TextField::setReturnKeyType(ReturnKeyType type) {
    traits_.returnKeyType = type;
    applyTraits();
}

void TextField::setAutocorrectionType(TextAutocorrectionType type) {
    traits_.autocorrectionType = type;
    applyTraits();
}

void TextField::setAutocapitalizationType(TextAutocapitalizationType type) {
    traits_.autocapitalizationType = type;
    applyTraits();
}

void TextField::setSecureTextEntry(bool secure) {
    traits_.secureTextEntry = secure;
    applyTraits();
}

// First responder.

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    if (!canBecomeFirstResponder() || !window()) {
        return false;
    }
    if (const auto delegate = delegate_.lock(); delegate && !delegate->textFieldShouldBeginEditing(*this)) {
        return false;
    }
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) {
        return true;
    }
    if (const auto delegate = delegate_.lock(); delegate && !delegate->textFieldShouldEndEditing(*this)) {
        return false;
    }
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    editing_ = true;
    setNeedsLayout();
    setNeedsDisplay();
    if (Window* const window = this->window()) {
        Keyboard::show(*window, traits_);
    }
    if (const auto delegate = delegate_.lock()) {
        delegate->textFieldDidBeginEditing(*this);
    }
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
}

void TextField::didResignFirstResponder() {
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    editing_ = false;
    markedText_.clear();
    setNeedsLayout();
    setNeedsDisplay();
    if (Window* const window = this->window()) {
        Keyboard::hide(*window);
    }
    if (const auto delegate = delegate_.lock()) {
        delegate->textFieldDidEndEditing(*this);
    }
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
}

// Input.

std::string TextField::filtered(std::string_view input) const {
    std::string allowed;
    switch (traits_.keyboardType) {
        case KeyboardType::NumberPad: allowed = "0123456789"; break;
        case KeyboardType::DecimalPad: allowed = "0123456789."; break;
        case KeyboardType::PhonePad: allowed = "0123456789+*#"; break;
        default: break;
    }
    std::string out;
    for (const char c : input) {
        if (c == '\n' || c == '\r') {
            continue;  // one line only
        }
        if (!allowed.empty() && allowed.find(c) == std::string::npos) {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

void TextField::userChangedText() {
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    if (Runtime::exists()) {
        Runtime::current().notificationCenter().post(std::string(kTextDidChangeNotification), this);
    }
}

void TextField::insertText(const std::string& text) {
    if (!editing_) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    if (text == "\n" || text == "\r") {
        const auto delegate = delegate_.lock();
        if (!delegate || delegate->textFieldShouldReturn(*this)) {
            sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
        }
        return;
    }
    const bool composing = !markedText_.empty();
    markedText_.clear();
    const std::string accepted = filtered(text);
    if (accepted.empty()) {
        if (composing) {
            setNeedsDisplay();
        }
        return;
    }
    text_ += accepted;
    userChangedText();
}

void TextField::deleteBackward() {
    if (!editing_ || !markedText_.empty() || text_.empty()) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
    userChangedText();
}

void TextField::setMarkedText(const std::string& text) {
    if (!editing_ || text == markedText_) {
        return;
    }
    markedText_ = text;
    setNeedsDisplay();
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (wasTracking && isTouchInside() && bounds().contains(touches.front()->locationInView(this))) {
        becomeFirstResponder();
    }
}

// Layout and drawing.

bool TextField::showsView(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Always: return true;
        case TextFieldViewMode::WhileEditing: return editing_;
        case TextFieldViewMode::UnlessEditing: return !editing_;
        default: return false;
    }
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    if (leftView_) {
        const Size size = leftView_->bounds().size;
        leftView_->setFrame({b.origin.x, b.origin.y + (b.size.height - size.height) / 2, size.width, size.height});
        leftView_->setHidden(!showsView(leftViewMode_));
    }
    if (rightView_) {
        const Size size = rightView_->bounds().size;
        rightView_->setFrame({b.maxX() - size.width, b.origin.y + (b.size.height - size.height) / 2, size.width,
                              size.height});
        rightView_->setHidden(!showsView(rightViewMode_));
    }
}

Rect TextField::textRect() const {
    const Rect b = bounds();
    const double pad = padding(borderStyle_);
    double left = b.origin.x + pad;
    double right = b.maxX() - pad;
    if (leftView_ && showsView(leftViewMode_)) {
        left = std::max(left, b.origin.x + leftView_->bounds().size.width);
    }
    if (rightView_ && showsView(rightViewMode_)) {
        right = std::min(right, b.maxX() - rightView_->bounds().size.width);
    }
    return {left, b.origin.y, std::max(right - left, 0.0), b.size.height};
}

std::string TextField::displayedText() const {
    if (!traits_.secureTextEntry) {
        return text_;
    }
    std::string dots;
    for (std::size_t i = codePoints(text_); i > 0; --i) {
        dots += "\u2022";
    }
    return dots;
}

TextStyle TextField::textStyle(const Color& color) const {
    TextStyle style;
    style.font = font_;
    style.color = color;
    style.alignment = TextAlignment::Left;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    return style;
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    switch (borderStyle_) {
        case TextBorderStyle::RoundedRect:
            context.setFillColor(Color::white());
            context.fillPath(Path::roundedRect(b.insetBy(0.5, 0.5), 5));
            context.setStrokeColor(Color::withWhite(0.8));
            context.setLineWidth(1);
            context.strokePath(Path::roundedRect(b.insetBy(0.5, 0.5), 5));
            break;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            context.setStrokeColor(borderStyle_ == TextBorderStyle::Line ? Color::black() : Color::withWhite(0.6));
            context.setLineWidth(1);
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        default: break;
    }

    const Rect area = textRect();
    const std::string shown = displayedText();
    const bool showPlaceholder = shown.empty() && markedText_.empty();
    const TextLayout text(showPlaceholder ? placeholder_ : shown,
                          textStyle(showPlaceholder ? placeholderColor_ : textColor_));
    const TextLayout marked(markedText_, textStyle(textColor_));
    const double lineHeight = TextLayout("Ag", textStyle(textColor_)).size().height;
    const double width = text.size().width + marked.size().width;

    double x = area.origin.x;
    if (alignment_ == TextAlignment::Center) {
        x += (area.size.width - width) / 2;
    } else if (alignment_ == TextAlignment::Right) {
        x += area.size.width - width;
    }
    if (editing_ && width > area.size.width) {
        x = area.maxX() - width - 2;  // keep the end, where typing goes, in view
    }
    double y = area.origin.y + (area.size.height - lineHeight) / 2;
    if (contentVerticalAlignment() == ControlContentVerticalAlignment::Top) {
        y = area.origin.y;
    } else if (contentVerticalAlignment() == ControlContentVerticalAlignment::Bottom) {
        y = area.maxY() - lineHeight;
    }

    context.save();
    context.clipToRect(area);
    text.draw(context, {x, y});
    const double markedX = x + (showPlaceholder ? 0 : text.size().width);
    if (!markedText_.empty()) {
        marked.draw(context, {markedX, y});
        context.setFillColor(textColor_);
        context.fillRect({markedX, y + lineHeight - 1, marked.size().width, 1});
    }
    if (editing_) {
        const double caretX = showPlaceholder && alignment_ != TextAlignment::Left ? x : markedX + marked.size().width;
        context.setFillColor(tintColor_);
        context.fillRect({std::min(caretX, area.maxX() - 2), y, 2, lineHeight});
    }
    context.restore();
}

}  // namespace kit
