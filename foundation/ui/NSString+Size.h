#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Size.h"

#include <optional>
#include <string>
#include <string_view>

// The size a text needs in a font within a width or a height, each dimension rounded up to whole
// points. No font means the system font at the system size. Safe from any thread.
namespace Size {

double heightWithFont(std::string_view text, const std::optional<kit::Font>& font, double constrainedToWidth);
double widthWithFont(std::string_view text, const std::optional<kit::Font>& font, double constrainedToHeight);
kit::Size sizeWithFontConstrainedToWidth(std::string_view text, const std::optional<kit::Font>& font, double width);
kit::Size sizeWithFontConstrainedToHeight(std::string_view text, const std::optional<kit::Font>& font, double height);

// The text's UTF-16 code units in reverse order (a surrogate pair comes out reversed too, as an
// invalid sequence that is written with replacement characters).
std::string reverseString(std::string_view text);

}  // namespace Size
