#pragma once

#include "platform/services/LocationTypes.h"

#include <string>

// What the shops map asks of the shops-around screen, on the main thread.
class ZVShopMapViewDelegate {
public:
    virtual ~ZVShopMapViewDelegate() = default;

    // Load the shops around the screen's centre.
    virtual void requestData() = 0;
    // The map's centre lies in this city (its name without the last character).
    virtual void reverseGeoCodeResult(const std::string& cityName) = 0;
    // The range code of the map's zoom level changed.
    virtual void changeShopsRange(int range) = 0;
    // The map moved far enough: load the shops around this point.
    virtual void requestDataWithCurrentCoordnate(kit::Coordinate2D coordinate) = 0;
};
