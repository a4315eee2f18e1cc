/*
 * Measures plain text through one helper that the four size functions share, leaving one side of
 * the constraint practically unlimited, and reverses text by UTF-16 units.
 */
#include "foundation/ui/NSString+Size.h"

#include "platform/core/Text.h"
#include "platform/graphics/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Size {
namespace {

kit::Size measure(std::string_view text, const std::optional<kit::Font>& font, kit::Size constraint) {
    const kit::Font used = font ? *font : kit::Font::systemFont(kit::Font::kSystemFontSize);
    kit::TextMeasurer::Options options;
    options.usesLineFragmentOrigin = true;
    options.truncatesLastVisibleLine = true;
    const kit::Size size = kit::TextMeasurer::boundingSize(text, used, constraint, options);
    // Rounds up, never to the nearest, so that a view given this size is not a fraction too small:
    // 50.2 by 16.1 becomes 51 by 17.
    return {std::ceil(size.width), std::ceil(size.height)};
}

// The largest finite double and not infinity, so that arithmetic on the constraint cannot turn
// into NaN, as infinity minus infinity would.
constexpr double kUnbounded = std::numeric_limits<double>::max();

}  // namespace

double heightWithFont(std::string_view text, const std::optional<kit::Font>& font, double constrainedToWidth) {
    return measure(text, font, {constrainedToWidth, kUnbounded}).height;
}

double widthWithFont(std::string_view text, const std::optional<kit::Font>& font, double constrainedToHeight) {
    return measure(text, font, {kUnbounded, constrainedToHeight}).width;
}

kit::Size sizeWithFontConstrainedToWidth(std::string_view text, const std::optional<kit::Font>& font, double width) {
    return measure(text, font, {width, kUnbounded});
}

kit::Size sizeWithFontConstrainedToHeight(std::string_view text, const std::optional<kit::Font>& font, double height) {
    return measure(text, font, {kUnbounded, height});
}

std::string reverseString(std::string_view text) {
    std::u16string units = kit::toUtf16(text);
    // Units are swapped, not visible characters: "abc" becomes "cba", but a letter followed by a
    // combining accent comes out with the accent first.
    std::reverse(units.begin(), units.end());
    return kit::fromUtf16(units);
}

}  // namespace Size
