/*
 * Measures attributed text by laying it out with one dimension fixed and the other left open.
 */
#include "foundation/ui/NSAttributedString+Size.h"

#include "platform/graphics/TextLayout.h"

#include <optional>

namespace Size {
namespace {

kit::Size layoutSize(const kit::AttributedString& text, std::optional<double> width,
                     std::optional<double> height) {
    kit::TextStyle style;
    style.font = kit::Font::systemFont(kDefaultAttributedFontSize);
    // The style covers only what the runs leave unset, so a run with its own font is measured in
    // that font.
    return kit::TextLayout(text.string(), style, width, height, text.runs()).size();
}

}  // namespace

double boundingHeightForWidth(const kit::AttributedString& text, double width) {
    // The 3 points are added once to the whole text, not per line: a layout 40.5 points high gives
    // 43.5.
    return layoutSize(text, width, std::nullopt).height + 3;
}

double boundingWidthForHeight(const kit::AttributedString& text, double height) {
    return layoutSize(text, std::nullopt, height).width;
}

double heightWithConstrainedWidth(const kit::AttributedString& text, double width) {
    return boundingHeightForWidth(text, width);
}

}  // namespace Size
