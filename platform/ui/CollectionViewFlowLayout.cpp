/*
 * Computes item frames and the content size as plain arithmetic, with no state kept between calls.
 * A running y moves down through the sections, and itemsPerLine fixes the column count that they
 * all share.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace kit {

long CollectionViewFlowLayout::itemsPerLine(double width) const {
    const double available = width - sectionInset.horizontal();
    const double step = itemSize.width + minimumInteritemSpacing;
    if (itemSize.width <= 0 || step <= 0) {
        return 1;
    }
    // n items need only n - 1 gaps, so one spacing is added to the room before dividing: 320 wide
    // with 50-wide items and spacing 10 gives 330 / 60 = 5.5, so 5. The 1e-9 keeps an exact fit
    // from being rounded down.
    const long count = static_cast<long>(std::floor((available + minimumInteritemSpacing) / step + 1e-9));
    return std::max(count, 1L);
}

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layout(double width, const std::vector<long>& itemCounts) const {
    Result result;
    const long perLine = itemsPerLine(width);
    const double available = width - sectionInset.horizontal();
    // In that example the gap becomes (320 - 250) / 4 = 17.5. A last line that is not full uses
    // the same gap.
    const double spacing = perLine > 1 ? (available - static_cast<double>(perLine) * itemSize.width) /
                                             static_cast<double>(perLine - 1)
                                       : 0;
    double y = 0;
    for (const long count : itemCounts) {
        std::vector<Rect> frames;
        const long items = std::max(count, 0L);
        frames.reserve(static_cast<std::size_t>(items));
        y += sectionInset.top;
        // Rounds up: 12 items at 5 per line make 3 lines. An empty section has none but still
        // takes its top and bottom insets.
        const long lines = items == 0 ? 0 : (items + perLine - 1) / perLine;
        for (long i = 0; i < items; ++i) {
            const long line = i / perLine;
            const long column = i % perLine;
            double x = sectionInset.left + static_cast<double>(column) * (itemSize.width + spacing);
            if (perLine == 1) {
                x = sectionInset.left + (available - itemSize.width) / 2;
            }
            frames.push_back({x, y + static_cast<double>(line) * (itemSize.height + minimumLineSpacing), itemSize.width,
                              itemSize.height});
        }
        if (lines > 0) {
            y += static_cast<double>(lines) * itemSize.height + static_cast<double>(lines - 1) * minimumLineSpacing;
        }
        y += sectionInset.bottom;
        result.frames.push_back(std::move(frames));
    }
    result.contentSize = {width, y};
    return result;
}

}  // namespace kit
