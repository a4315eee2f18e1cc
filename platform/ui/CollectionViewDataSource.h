#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/IndexPath.h"

#include <memory>

namespace kit {

class CollectionView;

// What a collection shows. Counts below 0 count as 0; a missing cell shows as an empty one.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual long collectionViewNumberOfItemsInSection(CollectionView& collectionView, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                     const IndexPath& indexPath) = 0;
    virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
};

}  // namespace kit
