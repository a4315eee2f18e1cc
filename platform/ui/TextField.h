#pragma once

#include "platform/core/Text.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/DrawnText.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInputTraits.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace kit {

class Clipboard;

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// When a side view of a text field shows.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// A one-line editable text. A tap makes it the first responder (when its delegate agrees), which
// brings up the simulated keyboard with the caret at the end of the text. Typed and committed
// input-method text replaces the selection or goes in at the caret; the text being composed shows
// underlined at the caret. The left and right arrow keys move the caret by one user-perceived
// character (a letter with its marks, an emoji sequence), Home and End to either end; with Shift
// held they extend the selection instead. The delete key takes off the selection, or the
// character before the caret. Ctrl+A selects all, Ctrl+C copies and Ctrl+X cuts the selection to
// the window's clipboard, Ctrl+V pastes over it; secure entry pastes but never copies or cuts.
// Every change the user makes is first put to the delegate's textFieldShouldChangeCharacters
// with the replaced range; each change made sends the EditingChanged actions and posts
// kTextDidChangeNotification with the field as sender; setting the text in code does neither and
// puts the caret at the end. The return key asks the delegate's textFieldShouldReturn and then
// sends EditingDidEndOnExit.
//
// Number, decimal and phone pads accept only what their keys can type (digits; a point; digits
// and + * #), typed or pasted. With secure entry each character shows as a dot; it can be
// switched at any time. The placeholder shows in its own colour while the text is empty. The
// caret shows while editing without a selection; a selection shows highlighted in the tint
// colour. Main thread only.
class TextField : public Control {
public:
    static constexpr std::string_view kTextDidChangeNotification = "TextFieldTextDidChangeNotification";

    TextField();
    explicit TextField(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color);
    // The text of the input method's composition, not yet part of the text.
    const std::string& markedText() const { return markedText_; }

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    // The caret's colour.
    const Color& tintColor() const { return tintColor_; }
    void setTintColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    // Views at the left and right ends, at their own size, shown by their modes.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    // Keyboard settings; changes reach a keyboard that shows at once.
    const TextInputTraits& traits() const { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type);
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type);
    TextAutocapitalizationType autocapitalizationType() const { return traits_.autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type);
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }

    // The selected part of the text in UTF-16 units; empty (length 0) at the caret.
    Utf16Range selectedRange() const;
    // Selects the range, moved out to whole characters and cut at the end of the text.
    void setSelectedRange(Utf16Range range);
    // Editing commands, as the keys above send them; each does nothing unless editing.
    void selectAll();
    void copy();
    void cut();
    void paste();

    // Where the text is drawn: the bounds less the border's padding and the side views shown.
    Rect textRect() const;
    // The text or placeholder as draw() puts it on the screen.
    DrawnText drawnText() const;
    // The text as it shows: dots for secure entry.
    std::string displayedText() const;

    // First responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard input.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void keyPressed(Key key, KeyModifiers modifiers = {}) override;

    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // What draw() shows and where: the text (with the composition at the caret) or the
    // placeholder, laid out on one line, with the layout box's top-left corner at `origin`.
    struct Shown {
        std::string shown;
        bool placeholder = false;
        TextStyle style;
        TextLayout layout;
        double lineHeight = 0;
        // Distances from the text's start: where the composition starts, and the caret after it.
        double markedStart = 0;
        double caretOffset = 0;
        Point origin;
    };
    Shown shownText() const;

    void applyTraits();
    void userChangedText();
    std::string filtered(std::string_view input) const;
    bool showsView(TextFieldViewMode mode) const;
    void replaceSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    TextStyle textStyle(const Color& color) const;
    std::size_t selectionStart() const { return std::min(caret_, anchor_); }
    std::size_t selectionEnd() const { return std::max(caret_, anchor_); }
    // Replaces the bytes [from, to) of the text as the user's change, when the delegate agrees.
    bool replaceByUser(std::size_t from, std::size_t to, const std::string& replacement);
    void moveCaret(std::size_t offset, bool extend);
    // Where a byte offset of the text falls in displayedText().
    std::size_t displayedOffset(std::size_t offset) const;
    Clipboard* clipboard() const;

    std::string text_;
    std::string placeholder_;
    std::string markedText_;
    Color placeholderColor_ = Color::withWhite(0.7);
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    Color tintColor_ = Color::systemBlue();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextInputTraits traits_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    // The caret and the other end of the selection, as byte offsets of text_ at character starts.
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
};

}  // namespace kit
