#pragma once

#include <string>

namespace kit {

// A position on the earth in degrees: latitude first, then longitude.
struct Coordinate2D {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const Coordinate2D&) const = default;
};

// What the location service reports with a fix.
struct UserLocation {
    Coordinate2D coordinate;
};

// Why the location service could not take a fix.
struct LocationError {
    int code = 0;
    std::string message;
};

}  // namespace kit
