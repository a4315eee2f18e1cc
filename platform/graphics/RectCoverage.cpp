/*
 * Answers whether a set of rectangles hides an area by subtracting each cover in turn from the
 * pieces still exposed. Success is an empty list of pieces; running out of covers or exceeding the
 * piece limit gives false.
 */
#include "platform/graphics/RectCoverage.h"

namespace kit {

bool rectanglesCover(const Rect& area, const std::vector<Rect>& covers, std::size_t maxPieces) {
    constexpr double sliver = 1e-6;
    std::vector<Rect> left{area.standardized()};
    std::vector<Rect> next;
    for (const Rect& cover : covers) {
        next.clear();
        for (const Rect& piece : left) {
            const Rect common = piece.intersection(cover);
            if (common.isEmpty() || common.size.width <= sliver || common.size.height <= sliver) {
                next.push_back(piece);
                continue;
            }
            // What is left of the piece: the bands above and below the cover, and beside it.
            const Rect parts[] = {
                {piece.minX(), piece.minY(), piece.size.width, common.minY() - piece.minY()},
                {piece.minX(), common.maxY(), piece.size.width, piece.maxY() - common.maxY()},
                {piece.minX(), common.minY(), common.minX() - piece.minX(), common.size.height},
                {common.maxX(), common.minY(), piece.maxX() - common.maxX(), common.size.height},
            };
            for (const Rect& part : parts) {
                if (part.size.width > sliver && part.size.height > sliver) {
                    next.push_back(part);
                }
            }
        }
        left.swap(next);
        if (left.empty()) {
            return true;
        }
        if (left.size() > maxPieces) {
            return false;
        }
    }
    return false;
}

}  // namespace kit
