#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace kit {

class CollectionView;

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // A touch selected an item (selection from code is not told).
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
};

}  // namespace kit
