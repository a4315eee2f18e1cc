#pragma once

#include "platform/services/LocationTypes.h"

#include <string>
#include <vector>

namespace kit {

// A point of interest near a reverse-geocoded coordinate.
struct PoiInfo {
    std::string name;
    std::string city;
    Coordinate2D coordinate;
    double distance = 0;  // metres from the asked point
};

// The place names of a reverse-geocoded coordinate.
struct AddressComponent {
    std::string city;
    std::string district;
};

// The answer to one reverse-geocoding request.
struct ReverseGeoCodeResult {
    Coordinate2D location;  // the point asked about
    std::string address;
    AddressComponent addressDetail;
    std::vector<PoiInfo> poiList;
};

}  // namespace kit
