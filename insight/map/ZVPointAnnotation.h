#pragma once

#include "foundation/state/ZVShopModel.h"
#include "insight/map/ZVShopCluster.h"
#include "platform/map/MapAnnotation.h"

#include <cstddef>
#include <memory>
#include <vector>

// One cluster of shops on the map: how many, its items and their shops in item order.
class ZVPointAnnotation : public kit::MapAnnotation {
public:
    using kit::MapAnnotation::MapAnnotation;

    std::size_t size = 0;

    const std::vector<ZVShopCluster>& clusterItems() const { return clusterItems_; }
    // Stores the items; when there are any, the shops are taken from them afresh.
    void setClusterItems(std::vector<ZVShopCluster> items);
    // The shop of the first item.
    const std::shared_ptr<ZVShopModel>& model() const { return model_; }
    const ZVShopModel::List& modelArray() const { return modelArray_; }

private:
    std::vector<ZVShopCluster> clusterItems_;
    std::shared_ptr<ZVShopModel> model_;
    ZVShopModel::List modelArray_;
};
