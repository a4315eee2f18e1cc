#include "platform/ui/Label.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.color == b.color && a.alignment == b.alignment &&
           a.numberOfLines == b.numberOfLines && a.lineBreakMode == b.lineBreakMode;
}

}  // namespace

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
    style_.font = Font::systemFont(17);
    style_.numberOfLines = 1;
    style_.lineBreakMode = LineBreakMode::TruncateTail;
    setUserInteractionEnabled(false);
}

void Label::changed() {
    cache_.reset();
    fitted_.reset();
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    if (text == text_.string() && text_.runs().empty()) {
        return;
    }
    text_ = AttributedString(std::move(text));
    changed();
}

void Label::setAttributedText(AttributedString text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    changed();
}

void Label::setFont(const Font& font) {
    if (font == style_.font) {
        return;
    }
    style_.font = font;
    changed();
}

void Label::setTextColor(const Color& color) {
    if (color == style_.color) {
        return;
    }
    style_.color = color;
    changed();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    if (color == highlightedTextColor_) {
        return;
    }
    highlightedTextColor_ = color;
    if (highlighted_) {
        changed();
    }
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    if (highlightedTextColor_) {
        changed();
    }
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == style_.alignment) {
        return;
    }
    style_.alignment = alignment;
    changed();
}

void Label::setNumberOfLines(int lines) {
    lines = std::max(lines, 0);
    if (lines == style_.numberOfLines) {
        return;
    }
    style_.numberOfLines = lines;
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == style_.lineBreakMode) {
        return;
    }
    style_.lineBreakMode = mode;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == adjustsFontSize_) {
        return;
    }
    adjustsFontSize_ = adjusts;
    changed();
}

void Label::setMinimumScaleFactor(double factor) {
    factor = std::clamp(std::isfinite(factor) ? factor : 0.0, 0.0, 1.0);
    if (factor == minimumScaleFactor_) {
        return;
    }
    minimumScaleFactor_ = factor;
    if (adjustsFontSize_) {
        changed();
    }
}

TextStyle Label::effectiveStyle() const {
    TextStyle style = style_;
    if (highlighted_ && highlightedTextColor_) {
        style.color = *highlightedTextColor_;
    }
    if (!adjustsFontSize_ || style.numberOfLines != 1 || text_.empty()) {
        return style;
    }
    style.font = fittedFont(style);
    return style;
}

// One line that does not fit: the largest size (in steps of half a point) that fits, down to the
// minimum scale. Each layout at a size not used before costs a few milliseconds (the font loaded
// at that size), so the sizes are not tried one by one: with unhinted metrics and unrounded glyph
// positions a line's width is proportional to the font size, to within the Pango unit (1/1024 pt)
// each glyph's advance is rounded to, and only a size whose proportional width comes that close
// to the label's width is laid out to decide. The answer is kept until the text, the font or the
// width changes, so redrawing the label (an animation over it) lays nothing out again.
Font Label::fittedFont(const TextStyle& style) const {
    const double width = bounds().size.width;
    if (fitted_ && fitted_->width == width && fitted_->font == style.font) {
        return fitted_->fitted;
    }
    const double full = style.font.pointSize();
    const double smallest = std::max(full * minimumScaleFactor_, 1.0);
    TextStyle probe = style;
    probe.lineBreakMode = LineBreakMode::Clip;
    const auto lineWidth = [&](double size) {
        probe.font = style.font.withSize(size);
        return TextLayout(text_.string(), probe, std::nullopt, std::nullopt, text_.runs()).size().width;
    };
    // The sizes tried are full - step / 2 for step = 0, 1, ... while above the smallest.
    const auto sizeAt = [full](long step) { return full - 0.5 * static_cast<double>(step); };
    const long lastStep = static_cast<long>(std::ceil((full - smallest) / 0.5)) - 1;
    Font result = style.font.withSize(smallest);
    const double natural = lastStep >= 0 ? lineWidth(full) : 0;
    if (lastStep >= 0 && natural <= width) {
        result = style.font;
    } else if (lastStep >= 1) {
        const double slack = 0.1 + static_cast<double>(text_.string().size()) / 512;
        const auto fits = [&](long step) {
            const double proportional = natural * sizeAt(step) / full;
            if (proportional <= width - slack) return true;
            if (proportional > width + slack) return false;
            return lineWidth(sizeAt(step)) <= width;
        };
        const double estimate = natural > 0 ? full * width / natural : smallest;
        long step = std::clamp(static_cast<long>(std::ceil((full - estimate) / 0.5)), 1L, lastStep);
        if (fits(step)) {
            while (step > 1 && fits(step - 1)) --step;
            result = style.font.withSize(sizeAt(step));
        } else {
            while (++step <= lastStep) {
                if (fits(step)) {
                    result = style.font.withSize(sizeAt(step));
                    break;
                }
            }
        }
    }
    fitted_ = FittedFont{style.font, width, result};
    return result;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) {
        return {0, 0};
    }
    std::optional<double> width;
    if (style_.numberOfLines != 1 && size.width > 0) {
        width = size.width;
    }
    TextStyle style = style_;
    if (style.numberOfLines == 1) {
        style.lineBreakMode = LineBreakMode::Clip;  // measure the whole line
    }
    return TextLayout(text_.string(), style, width, std::nullopt, text_.runs()).size().roundedUp();
}

const TextLayout& Label::layoutFor(const TextStyle& style, double width, double height) const {
    if (!cache_ || !sameStyle(cache_->style, style) || cache_->width != width || cache_->height != height) {
        cache_.reset();
        cache_.emplace(CachedLayout{style, width, height, TextLayout(text_.string(), style, width, height, text_.runs())});
    }
    return cache_->layout;
}

Point Label::textOrigin(const TextLayout& layout) const {
    const Rect b = bounds();
    return {b.origin.x, b.origin.y + (b.size.height - layout.size().height) / 2};
}

void Label::draw(GraphicsContext& context, const Rect&) {
    if (text_.empty()) {
        return;
    }
    const Rect b = bounds();
    const TextLayout& layout = layoutFor(effectiveStyle(), b.size.width, b.size.height);
    layout.draw(context, textOrigin(layout));
}

DrawnText Label::drawnText() const {
    DrawnText drawn{text_.string(), Rect::null(), bounds()};
    if (text_.empty()) {
        return drawn;
    }
    const Rect b = bounds();
    const TextStyle style = effectiveStyle();
    const TextLayout& layout = layoutFor(style, b.size.width, b.size.height);
    const Point origin = textOrigin(layout);
    drawn.ink = layout.inkRect().offsetBy(origin.x, origin.y);
    drawn.shortened = layout.isTruncated();
    drawn.ellipsized = drawn.shortened && (style.lineBreakMode == LineBreakMode::TruncateHead ||
                                           style.lineBreakMode == LineBreakMode::TruncateMiddle ||
                                           style.lineBreakMode == LineBreakMode::TruncateTail);
    return drawn;
}

}  // namespace kit
