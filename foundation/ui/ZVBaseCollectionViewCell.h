#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

// The base of the client's collection cells: the reuse identifier is the class's kClassName.
// Main thread only.
class ZVBaseCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kClassName = "ZVBaseCollectionViewCell";

    using kit::CollectionViewCell::CollectionViewCell;

    template <class Cell = ZVBaseCollectionViewCell>
    static std::string identifer() {
        return Cell::kClassName;
    }

    // Registers Cell under its identifier, then dequeues the cell for the index path.
    template <class Cell = ZVBaseCollectionViewCell>
    static std::shared_ptr<Cell> cellWithCollectionView(kit::CollectionView& collectionView,
                                                        const kit::IndexPath& forIndexPath) {
        const std::string identifier = identifer<Cell>();
        collectionView.registerCellClass<Cell>(identifier);
        return std::dynamic_pointer_cast<Cell>(collectionView.dequeueReusableCell(identifier, forIndexPath));
    }
};
