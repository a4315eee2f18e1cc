#pragma once

#include "platform/graphics/Rect.h"

#include <cstddef>
#include <vector>

namespace kit {

// Whether the rectangles together cover `area`, all but slivers too thin to show. The uncovered
// rest is followed as pieces; when it breaks into more than `maxPieces`, the answer is false (too
// costly to follow, and "not covered" is always the safe answer).
bool rectanglesCover(const Rect& area, const std::vector<Rect>& covers, std::size_t maxPieces);

}  // namespace kit
