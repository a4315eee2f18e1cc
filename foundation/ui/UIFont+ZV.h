#pragma once

#include "platform/graphics/Font.h"

#include <optional>

// The app's three named fonts. Each gives nothing when no installed font provides the name; the
// caller's label then keeps its default font.
namespace ZV {

// "Folio BdCn BT".
std::optional<kit::Font> appFoliobcFontOfSize(double size);
// "FZLanTingHei-L-GBK".
std::optional<kit::Font> appLantingThinBlack(double size);
// "Helvetiac Neue" (spelled so; it matches no installed font).
std::optional<kit::Font> appHelvetiacNeueFontOfSize(double size);

}  // namespace ZV
