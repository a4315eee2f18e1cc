/*
 * Looks up three fonts by fixed name at the asked size; the optional result passes on a failed
 * lookup unchanged.
 */
#include "foundation/ui/UIFont+ZV.h"

namespace ZV {

std::optional<kit::Font> appFoliobcFontOfSize(double size) { return kit::Font::named("Folio BdCn BT", size); }

std::optional<kit::Font> appLantingThinBlack(double size) { return kit::Font::named("FZLanTingHei-L-GBK", size); }

std::optional<kit::Font> appHelvetiacNeueFontOfSize(double size) { return kit::Font::named("Helvetiac Neue", size); }

}  // namespace ZV
