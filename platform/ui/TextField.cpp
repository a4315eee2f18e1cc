/*
 * A one-line editor that keeps its text in UTF-8, with caret and anchor as byte offsets into it,
 * and draws itself. Becoming first responder turns editing_ on and shows the keyboard; from then
 * on typing, deleting, cutting and pasting all go through replaceByUser, where the delegate can
 * refuse and the change is announced. Text being composed stays apart in markedText_ and is
 * spliced in only for drawing. Both draw and drawnText rely on shownText, which lays out the text,
 * the dots or the placeholder and decides where the line sits.
 */
#include "platform/ui/TextField.h"

#include "platform/core/GraphemeBoundaries.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so é, stored as C3 A9, counts
// once.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The secure entry's stand-in for each character.
constexpr std::string_view kTextFieldDot = "\u2022";

// The character start before or after the offset (the offset itself at either end).
std::size_t textFieldPreviousStop(std::string_view text, std::size_t offset) {
    const auto stops = graphemeBoundaries(text);
    // lower_bound finds the first stop not below the offset, and the one before it is the answer.
    // With stops 0, 1, 3 and 4, offset 3 gives 1, and so does offset 2 inside a character.
    const auto it = std::lower_bound(stops.begin(), stops.end(), offset);
    return it == stops.begin() ? 0 : *std::prev(it);
}

std::size_t textFieldNextStop(std::string_view text, std::size_t offset) {
    const auto stops = graphemeBoundaries(text);
    // upper_bound skips a stop equal to the offset, so with stops 0, 1, 3 and 4, offset 1 gives 3.
    const auto it = std::upper_bound(stops.begin(), stops.end(), offset);
    return it == stops.end() ? text.size() : *it;
}

// The width of a text laid out on one line.
double textFieldWidth(std::string_view text, const TextStyle& style) {
    return text.empty() ? 0 : TextLayout(text, style).size().width;
}

}  // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

// Content.

void TextField::setText(std::string text) {
    // Setting the same text again leaves caret and selection where they are.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    // The old offsets could lie past the end of the new text or inside a character. Unlike an edit
    // by the user, this asks no delegate and sends no EditingChanged.
    caret_ = anchor_ = text_.size();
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

// Works for either side, with the slot passed by reference. The old view is taken out while the
// slot still holds it, and a null view just empties the slot.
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
    // Redraws even when not editing, since secure entry changes what is drawn. The keyboard needs
    // telling only during editing, because didBecomeFirstResponder hands it the traits when it is
    // shown.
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
    // Asked only once the field is enabled and in a window, and not again for a field that is
    // already first responder. No delegate means yes.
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
    // Keeps the field alive to the end of the method, even if the delegate or an action handler
    // drops the last other reference to it.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // Set before the keyboard, the delegate and the actions, so that whatever they call back finds
    // the field editing; insertText, for one, ignores input until then.
    editing_ = true;
    caret_ = anchor_ = text_.size();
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
    // An unfinished composition is dropped, not added to the text.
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
    // Left empty, it allows everything but line breaks.
    std::string allowed;
    switch (traits_.keyboardType) {
        case KeyboardType::NumberPad: allowed = "0123456789"; break;
        case KeyboardType::DecimalPad: allowed = "0123456789."; break;
        case KeyboardType::PhonePad: allowed = "0123456789+*#"; break;
        default: break;
    }
    std::string out;
    // Going byte by byte does not split a UTF-8 character: the bytes of a multi-byte one are all
    // above the ASCII range, so they are all kept or, under a restricted keyboard, all dropped. On
    // the number pad "12a-3" becomes "123".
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

// Called after text and caret are in place, so handlers read the new content. Without a Runtime
// the notification is skipped, but the control event is still sent.
void TextField::userChangedText() {
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    if (Runtime::exists()) {
        Runtime::current().notificationCenter().post(std::string(kTextDidChangeNotification), this);
    }
}

// Takes byte offsets with from no greater than to and both within the text, and returns whether
// the text was replaced.
bool TextField::replaceByUser(std::size_t from, std::size_t to, const std::string& replacement) {
    const std::string before = text_;
    // The delegate gets the range in UTF-16 units. Replacing the emoji in "é😀" means bytes 2 to 6,
    // which becomes location 1, length 2.
    const Utf16Range range{utf16Length(std::string_view(text_).substr(0, from)),
                           utf16Length(std::string_view(text_).substr(from, to - from))};
    if (const auto delegate = delegate_.lock();
        delegate && !delegate->textFieldShouldChangeCharacters(*this, range, replacement)) {
        return false;
    }
    // The offsets were worked out for the old text; applied to a changed one they could cut in the
    // wrong place, or make replace throw when from is past the end.
    if (text_ != before || !editing_) {
        return false;  // the delegate changed the text or ended the editing itself
    }
    text_.replace(from, to - from, replacement);
    caret_ = anchor_ = from + replacement.size();
    userChangedText();
    return true;
}

void TextField::insertText(const std::string& text) {
    if (!editing_) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // A line break on its own is the return key and is not inserted. The action goes out unless
    // the delegate says no.
    if (text == "\n" || text == "\r") {
        const auto delegate = delegate_.lock();
        if (!delegate || delegate->textFieldShouldReturn(*this)) {
            sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
        }
        return;
    }
    // Remembered before the clearing, because the composition has to vanish from the screen even
    // if nothing is inserted. A successful replaceByUser asks for the redraw itself.
    const bool composing = !markedText_.empty();
    markedText_.clear();
    const std::string accepted = filtered(text);
    if (accepted.empty()) {
        if (composing) {
            setNeedsDisplay();
        }
        return;
    }
    if (!replaceByUser(selectionStart(), selectionEnd(), accepted) && composing) {
        setNeedsDisplay();
    }
}

void TextField::deleteBackward() {
    if (!editing_ || !markedText_.empty()) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // A selection goes as a whole; otherwise one full character goes, so an e followed by a
    // combining accent is removed in one step. At the start of the text with no selection, the
    // delegate is not even asked.
    if (caret_ != anchor_) {
        replaceByUser(selectionStart(), selectionEnd(), {});
    } else if (caret_ > 0) {
        replaceByUser(textFieldPreviousStop(text_, caret_), caret_, {});
    }
}

// Caret, selection and the clipboard.

Utf16Range TextField::selectedRange() const {
    const std::string_view text(text_);
    return {utf16Length(text.substr(0, selectionStart())),
            utf16Length(text.substr(selectionStart(), selectionEnd() - selectionStart()))};
}

void TextField::setSelectedRange(Utf16Range range) {
    // The character starts with their UTF-16 positions; a range end inside a character moves
    // out to its start (the range's start) or its end (the range's end).
    const auto stops = graphemeBoundaries(text_);
    // Runs parallel to stops, giving the UTF-16 position of each. For "a😀b" the stops 0, 1, 5 and
    // 6 have the units 0, 1, 3 and 4.
    std::vector<std::size_t> units(stops.size(), 0);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        units[i] = units[i - 1] + utf16Length(std::string_view(text_).substr(stops[i - 1], stops[i] - stops[i - 1]));
    }
    // The first unit is 0, so upper_bound is past it for any position and stepping back is valid,
    // provided there is at least one stop. In "a😀b", position 2 lies inside the emoji and gives
    // byte 1.
    auto stopAtOrBefore = [&](std::size_t position) {
        const auto it = std::upper_bound(units.begin(), units.end(), position);
        return stops[static_cast<std::size_t>(std::prev(it) - units.begin())];
    };
    // In "a😀b", position 2 gives byte 5, the end of the emoji. Positions past the last stop give
    // the end of the text.
    auto stopAtOrAfter = [&](std::size_t position) {
        const auto it = std::lower_bound(units.begin(), units.end(), position);
        return it == units.end() ? text_.size() : stops[static_cast<std::size_t>(it - units.begin())];
    };
    // The sum stops at the maximum instead of wrapping round, so a huge length selects to the end
    // of the text.
    const std::size_t end = range.length > SIZE_MAX - range.location ? SIZE_MAX : range.location + range.length;
    anchor_ = stopAtOrBefore(range.location);
    // An empty range takes the anchor itself; rounding its end outwards would turn a caret inside
    // a character into a selection of that character.
    caret_ = range.length == 0 ? anchor_ : std::max(anchor_, stopAtOrAfter(end));
    setNeedsDisplay();
}

// With extend the anchor stays, and the selection is what lies between it and the caret; without,
// both meet at the offset.
void TextField::moveCaret(std::size_t offset, bool extend) {
    caret_ = offset;
    if (!extend) {
        anchor_ = offset;
    }
    setNeedsDisplay();
}

Clipboard* TextField::clipboard() const {
    Window* const window = this->window();
    return window ? &window->clipboard() : nullptr;
}

void TextField::selectAll() {
    if (!editing_ || !markedText_.empty()) {
        return;
    }
    anchor_ = 0;
    caret_ = text_.size();
    setNeedsDisplay();
}

void TextField::copy() {
    Clipboard* const board = clipboard();
    // Secure text is put on the clipboard neither here nor in cut.
    if (!editing_ || traits_.secureTextEntry || caret_ == anchor_ || !board) {
        return;
    }
    board->setText(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

void TextField::cut() {
    if (!editing_ || !markedText_.empty() || traits_.secureTextEntry || caret_ == anchor_ || !clipboard()) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // Copied out first, because the replacement removes it from the text.
    const std::string selected = text_.substr(selectionStart(), selectionEnd() - selectionStart());
    // The clipboard is written only after the removal went through, so a refusal by the delegate
    // leaves its content alone. It is looked up again because handlers run by the change may have
    // taken the field out of its window.
    if (replaceByUser(selectionStart(), selectionEnd(), {})) {
        if (Clipboard* const board = clipboard()) {
            board->setText(selected);
        }
    }
}

void TextField::paste() {
    Clipboard* const board = clipboard();
    if (!editing_ || !markedText_.empty() || !board) {
        return;
    }
    // Pasted text passes the same filter as typed text, so line breaks inside it disappear and
    // "12\n34" goes in as "1234". A clipboard without text counts as empty.
    const std::string accepted = filtered(board->text().value_or(std::string()));
    if (accepted.empty()) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    replaceByUser(selectionStart(), selectionEnd(), accepted);
}

void TextField::keyPressed(Key key, KeyModifiers modifiers) {
    if (!editing_ || !markedText_.empty()) {
        Control::keyPressed(key, modifiers);  // the input method keeps its keys while composing
        return;
    }
    const bool extend = modifiers.shift;
    switch (key) {
        case Key::Left:
            // Without shift, an arrow key collapses a selection to the edge on its side: with
            // bytes 2 to 5 selected, Left goes to 2 and Right to 5. With shift only the caret
            // moves, one character at a time.
            if (caret_ != anchor_ && !extend) {
                moveCaret(selectionStart(), false);
            } else {
                moveCaret(textFieldPreviousStop(text_, caret_), extend);
            }
            break;
        case Key::Right:
            if (caret_ != anchor_ && !extend) {
                moveCaret(selectionEnd(), false);
            } else {
                moveCaret(textFieldNextStop(text_, caret_), extend);
            }
            break;
        case Key::Home: moveCaret(0, extend); break;
        case Key::End: moveCaret(text_.size(), extend); break;
        case Key::A:
            // Without control, the four letter keys do nothing here and are not passed on to
            // Control either.
            if (modifiers.control) selectAll();
            break;
        case Key::C:
            if (modifiers.control) copy();
            break;
        case Key::X:
            if (modifiers.control) cut();
            break;
        case Key::V:
            if (modifiers.control) paste();
            break;
        default: Control::keyPressed(key, modifiers); break;
    }
}

void TextField::setMarkedText(const std::string& text) {
    if (!editing_ || text == markedText_) {
        return;
    }
    // Replaces the whole composition, leaving the text alone and the delegate unasked. An empty
    // string ends it, which makes deletion, cut, paste and the caret keys work again.
    markedText_ = text;
    setNeedsDisplay();
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    // Read before the base class handles the touch, which could change it.
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    // Editing starts only if the finger lifts within the field, so dragging off it does nothing.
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

// Side views keep their own size and are centred vertically: a view 20 high in a field 44 high
// sits 12 from the top. Their visibility depends on editing_, which is why starting and ending
// editing ask for layout.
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
        // The view's width is not added to the padding, the larger of the two wins: with a padding
        // of 7, a view 30 wide starts the text at 30 and one 4 wide at 7.
        left = std::max(left, b.origin.x + leftView_->bounds().size.width);
    }
    if (rightView_ && showsView(rightViewMode_)) {
        right = std::min(right, b.maxX() - rightView_->bounds().size.width);
    }
    // Side views wider than the field together would give a negative width, so it stops at zero.
    return {left, b.origin.y, std::max(right - left, 0.0), b.size.height};
}

std::string TextField::displayedText() const {
    if (!traits_.secureTextEntry) {
        return text_;
    }
    std::string dots;
    // One dot for each code point, not each character as the caret moves. displayedOffset has to
    // count the same way, or caret and selection would drift from the dots.
    for (std::size_t i = codePoints(text_); i > 0; --i) {
        dots += kTextFieldDot;
    }
    return dots;
}

std::size_t TextField::displayedOffset(std::size_t offset) const {
    if (!traits_.secureTextEntry) {
        return offset;
    }
    // The dot takes 3 bytes, so in "aé" offset 3 is two code points in and becomes byte 6 of the
    // dots.
    return codePoints(std::string_view(text_).substr(0, offset)) * kTextFieldDot.size();
}

TextStyle TextField::textStyle(const Color& color) const {
    TextStyle style;
    style.font = font_;
    style.color = color;
    // Laid out from the left whatever the field's alignment, because shownText moves the whole
    // line itself.
    style.alignment = TextAlignment::Left;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    return style;
}

TextField::Shown TextField::shownText() const {
    const Rect area = textRect();
    const std::string shown = displayedText();
    const bool showPlaceholder = shown.empty() && markedText_.empty();
    const TextStyle style = textStyle(textColor_);
    // The text as drawn: the composition, when there is one, stands at the caret.
    const std::size_t caretAt = displayedOffset(caret_);
    // With text "ab", the caret after the a and "x" being composed, "axb" is drawn.
    const std::string drawn = showPlaceholder ? placeholder_ : shown.substr(0, caretAt) + markedText_ + shown.substr(caretAt);
    TextLayout text(drawn, showPlaceholder ? textStyle(placeholderColor_) : style);
    // Measured on a fixed sample, so the line and the caret have the same height whatever the
    // text, even when there is none.
    const double lineHeight = TextLayout("Ag", style).size().height;
    const double width = text.size().width;
    // Where the composition starts; caretOffset is where it ends. Without one the two are equal,
    // and with the placeholder both are 0.
    const double markedStart = showPlaceholder ? 0 : textFieldWidth(std::string_view(shown).substr(0, caretAt), style);
    const double caretOffset =
        markedText_.empty() ? markedStart
                            : textFieldWidth(std::string_view(drawn).substr(0, caretAt + markedText_.size()), style);

    double x = area.origin.x;
    if (alignment_ == TextAlignment::Center) {
        x += (area.size.width - width) / 2;
    } else if (alignment_ == TextAlignment::Right) {
        x += area.size.width - width;
    }
    // Overrides the alignment for a text too long to fit. In an area from 0 to 100 with a text 150
    // wide, x is −52 and a caret at the end stands at 98, leaving 2 for its width. A caret at
    // offset 20 would be at −32, so x becomes −20 and puts it on the left edge.
    if (editing_ && width > area.size.width) {
        x = area.maxX() - width - 2;  // the end in view, or the caret where it is further in
        if (x + caretOffset < area.origin.x) {
            x = area.origin.x - caretOffset;
        }
    }
    // Centred unless the alignment is top or bottom, so any other value counts as centre.
    double y = area.origin.y + (area.size.height - lineHeight) / 2;
    if (contentVerticalAlignment() == ControlContentVerticalAlignment::Top) {
        y = area.origin.y;
    } else if (contentVerticalAlignment() == ControlContentVerticalAlignment::Bottom) {
        y = area.maxY() - lineHeight;
    }
    return {shown, showPlaceholder, style, std::move(text), lineHeight, markedStart, caretOffset, {x, y}};
}

DrawnText TextField::drawnText() const {
    const Shown placed = shownText();
    DrawnText drawn{placed.placeholder ? placeholder_ : placed.shown, Rect::null(), textRect()};
    if (!drawn.text.empty()) {
        // Moved from the layout's coordinates into the field's and not cut to the text area, which
        // is returned beside it. With no text the rectangle stays null.
        drawn.ink = placed.layout.inkRect().offsetBy(placed.origin.x, placed.origin.y);
    }
    return drawn;
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    switch (borderStyle_) {
        case TextBorderStyle::RoundedRect:
            context.setFillColor(Color::white());
            // The half-point inset keeps the one-point line inside the bounds: centred on 0.5, it
            // covers 0 to 1.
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
    const Shown placed = shownText();
    const std::string& shown = placed.shown;
    const TextStyle& style = placed.style;
    const double lineHeight = placed.lineHeight;
    const double markedStart = placed.markedStart;
    const double caretOffset = placed.caretOffset;
    const bool showPlaceholder = placed.placeholder;
    const double x = placed.origin.x;
    const double y = placed.origin.y;

    context.save();
    // A long text starts left of the area once it is scrolled, and without the clip it would run
    // over the border and the side views.
    context.clipToRect(area);
    const bool selecting = editing_ && caret_ != anchor_ && markedText_.empty();
    if (selecting) {
        // Both edges are widths of the shown text up to that point, with offsets converted so that
        // they match the dots in secure entry. The fill comes before the text and so lies behind
        // it.
        const double from = textFieldWidth(std::string_view(shown).substr(0, displayedOffset(selectionStart())), style);
        const double to = textFieldWidth(std::string_view(shown).substr(0, displayedOffset(selectionEnd())), style);
        context.setFillColor(tintColor_.withAlpha(0.25));
        context.fillRect({x + from, y, to - from, lineHeight});
    }
    placed.layout.draw(context, placed.origin);
    if (!markedText_.empty()) {
        context.setFillColor(textColor_);
        // Underlines the composition with a one-point line at the bottom of the text line.
        context.fillRect({x + markedStart, y + lineHeight - 1, caretOffset - markedStart, 1});
    }
    if (editing_ && !selecting) {
        const double caretX = showPlaceholder && alignment_ != TextAlignment::Left ? x : x + caretOffset;
        context.setFillColor(tintColor_);
        // Held back at the right edge so that its full width stays inside the clip: in an area
        // ending at 100, a caret due at 100 is drawn from 98.
        context.fillRect({std::min(caretX, area.maxX() - 2), y, 2, lineHeight});
    }
    context.restore();
}

}  // namespace kit
