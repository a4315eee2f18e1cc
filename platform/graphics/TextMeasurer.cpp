/*
 * Measures a text by building a temporary TextLayout for it and returning that layout's size, so
 * the wrapping and truncation rules stay in one place.
 */
#include "platform/graphics/TextMeasurer.h"

#include "platform/graphics/TextLayout.h"

#include <optional>

namespace kit {

Size TextMeasurer::boundingSize(std::string_view text, const Font& font, Size constraint, const Options& options) {
    TextStyle style;
    style.font = font;
    if (!options.usesLineFragmentOrigin) {
        style.numberOfLines = 1;
        return TextLayout(text, style).size();
    }
    style.numberOfLines = 0;
    style.lineBreakMode = options.truncatesLastVisibleLine ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap;
    const std::optional<double> maxHeight =
        options.truncatesLastVisibleLine ? std::optional<double>(constraint.height) : std::nullopt;
    return TextLayout(text, style, constraint.width, maxHeight).size();
}

// numberOfLines keeps its default of 0, so line breaks in the text still start new lines; the
// one-line branch of boundingSize sets it to 1 instead.
Size TextMeasurer::lineSize(std::string_view text, const Font& font) {
    TextStyle style;
    style.font = font;
    return TextLayout(text, style).size();
}

}  // namespace kit
