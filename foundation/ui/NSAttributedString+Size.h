#pragma once

#include "platform/ui/AttributedString.h"

// The size an attributed text needs within a width or a height. Parts of the text without a font
// of their own are set in the system font at kDefaultAttributedFontSize, the platform's default
// for attributed text. Safe from any thread.
namespace Size {

inline constexpr double kDefaultAttributedFontSize = 12;

// The height of the text's bounding box within `width` (lines wrapped, each line's full height),
// plus 3 points; not rounded.
double boundingHeightForWidth(const kit::AttributedString& text, double width);
// The width the whole text needs on one line within `height`.
double boundingWidthForHeight(const kit::AttributedString& text, double height);
// The same as boundingHeightForWidth.
double heightWithConstrainedWidth(const kit::AttributedString& text, double width);

}  // namespace Size
