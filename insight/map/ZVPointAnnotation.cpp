/*
 * Keeps a cluster's items and the shops drawn from them; an empty list leaves the earlier shops in
 * place.
 */
#include "insight/map/ZVPointAnnotation.h"

void ZVPointAnnotation::setClusterItems(std::vector<ZVShopCluster> items) {
    clusterItems_ = std::move(items);
    if (clusterItems_.empty()) return;
    modelArray_.clear();
    model_ = clusterItems_.front().model;
    for (const auto& item : clusterItems_) modelArray_.push_back(item.model);
}
