#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/DrawnText.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class DisplayLink;

// A whole number shown as rolling digits: startRolling spins every digit up from 0 to the value's
// digit, the leftmost settling last, over kDuration (easing out). A negative value keeps its minus
// sign still; an optional "%" follows the digits. The digits stand from the left edge or end at
// the right edge. Main thread only.
class RollingCounterView : public View {
public:
    static constexpr double kDuration = 1.0;

    explicit RollingCounterView(const Rect& frame = {});
    ~RollingCounterView() override;

    long value() const { return value_; }
    // Shows the value at once (stopping a roll).
    void setValue(long value);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    // Left: the digits start at the left edge; Right: they end at the right edge.
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    bool showsPercentSign() const { return percent_; }
    void setShowsPercentSign(bool shows);

    void startRolling();
    bool isRolling() const { return link_ != nullptr; }

    // The text the counter comes to rest on ("-37%").
    std::string text() const;

    void draw(GraphicsContext& context, const Rect& rect) override;
    // The text as draw() puts it on the screen when the digits are at rest.
    DrawnText drawnText() const;

private:
    // Where draw() puts the line: the style, the parts of the text, the left end and top of the
    // line box, the width of one digit column, and the band (from the line box's top) where the
    // figures put ink: rolling digits show only there.
    struct Line {
        TextStyle style;
        std::string sign;
        std::string digits;
        std::string suffix;
        double x = 0;
        double y = 0;
        double digitWidth = 0;
        double lineHeight = 0;
        double figuresTop = 0;
        double figuresBottom = 0;
    };
    Line line() const;
    // The font's digit column width, line height and figure band: measured once per font, not in
    // every frame of a roll.
    struct Figures {
        double digitWidth = 0;
        double lineHeight = 0;
        double top = 0;
        double bottom = 0;
    };
    const Figures& figures(const TextStyle& style) const;
    // How far along its spin a digit column is, from 0 to 1 (column 0 is the leftmost digit).
    double columnProgress(std::size_t column, std::size_t columns) const;
    void stop();

    long value_ = 0;
    Font font_ = Font::systemFont(17);
    mutable std::optional<Figures> figures_;  // for font_
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool percent_ = false;
    double elapsed_ = 1;  // fraction of the roll done; 1 at rest
    double start_ = 0;
    std::shared_ptr<DisplayLink> link_;
};

}  // namespace kit
