#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/DrawnText.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace kit {

// A read-only text: plain (never markup) or attributed, in a font and colour, aligned within the
// bounds and centred vertically, on `numberOfLines` lines (0: as many as the bounds hold) cut by
// the line break mode (truncating the tail by default). A highlighted label (in a selected table
// cell) uses the highlighted text colour when one is set. With adjustsFontSizeToFitWidth, a
// one-line text that does not fit shrinks down to minimumScaleFactor of the font size.
//
// Like the platform's labels it takes no touches unless user interaction is turned on.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    // Setting the text drops the attributed runs; the attributed text sets both.
    const std::string& text() const { return text_.string(); }
    void setText(std::string text);
    const AttributedString& attributedText() const { return text_; }
    void setAttributedText(AttributedString text);

    const Font& font() const { return style_.font; }
    void setFont(const Font& font);
    const Color& textColor() const { return style_.color; }
    void setTextColor(const Color& color);
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);

    // The text's size rounded up to whole points: on one line it takes the width it needs; on
    // several it wraps within `size.width` when that is positive.
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // The text as draw() puts it on the screen at the current bounds.
    DrawnText drawnText() const;

    // The style the text is drawn with at the current bounds (the font shrunk to fit, the
    // highlighted colour applied).
    TextStyle effectiveStyle() const;

private:
    void changed();
    // Where draw() puts the layout box's top-left corner: at the left, centred vertically.
    Point textOrigin(const TextLayout& layout) const;
    const TextLayout& layoutFor(const TextStyle& style, double width, double height) const;
    // The font of `style` shrunk so that the one-line text fits the width.
    Font fittedFont(const TextStyle& style) const;

    AttributedString text_;
    TextStyle style_;
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;

    // The last layout drawn, kept while nothing that shapes it changes.
    struct CachedLayout {
        TextStyle style;
        double width = 0;
        double height = 0;
        TextLayout layout;
    };
    mutable std::optional<CachedLayout> cache_;
    // The font fitted to the width, kept while the text, the font and the width stay.
    struct FittedFont {
        Font font;
        double width = 0;
        Font fitted;
    };
    mutable std::optional<FittedFont> fitted_;
};

}  // namespace kit
