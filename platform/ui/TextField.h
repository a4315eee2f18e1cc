#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInputTraits.h"

#include <memory>
#include <string>
#include <string_view>

namespace kit {

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// When a side view of a text field shows.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// A one-line editable text. A tap makes it the first responder (when its delegate agrees), which
// brings up the simulated keyboard; typed and committed input-method text goes to the end of the
// text, the delete key takes off the last character, and the text being composed shows
// underlined after it. Each change made by typing sends the EditingChanged actions and posts
// kTextDidChangeNotification with the field as sender; setting the text in code does neither.
// The return key asks the delegate's textFieldShouldReturn and then sends EditingDidEndOnExit.
//
// Number, decimal and phone pads accept only what their keys can type (digits; a point; digits
// and + * #). With secure entry each character shows as a dot; it can be switched at any time.
// The placeholder shows in its own colour while the text is empty. Main thread only.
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

    // Where the text is drawn: the bounds less the border's padding and the side views shown.
    Rect textRect() const;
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

    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void applyTraits();
    void userChangedText();
    std::string filtered(std::string_view input) const;
    bool showsView(TextFieldViewMode mode) const;
    void replaceSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    TextStyle textStyle(const Color& color) const;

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
};

}  // namespace kit
