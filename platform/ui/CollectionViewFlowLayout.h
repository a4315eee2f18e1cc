#pragma once

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <vector>

namespace kit {

// The platform's flow layout for a vertically scrolling collection: items of one size fill each
// line from the left, as many as the width less the section insets holds with at least the
// minimum spacing between them; the spare room is shared between the items of a line (a line of
// one item centres it). Lines are minimumLineSpacing apart; sections follow each other with their
// insets.
class CollectionViewFlowLayout {
public:
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;

    // The item frames of every section for a view of that width, and the content size they need.
    struct Result {
        std::vector<std::vector<Rect>> frames;
        Size contentSize;
    };
    Result layout(double width, const std::vector<long>& itemCounts) const;
    // How many items a line holds at that width (at least 1).
    long itemsPerLine(double width) const;
};

}  // namespace kit
