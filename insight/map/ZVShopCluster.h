#pragma once

#include "foundation/state/ZVShopModel.h"
#include "platform/services/LocationTypes.h"

#include <memory>

// One shop as an item of the clustering: its place and the shop.
struct ZVShopCluster {
    kit::Coordinate2D coordinate;
    std::shared_ptr<ZVShopModel> model;
};
