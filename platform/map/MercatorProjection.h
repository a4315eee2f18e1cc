#pragma once

#include "platform/graphics/Point.h"
#include "platform/services/LocationTypes.h"

namespace kit {

// Spherical (Web) Mercator as the XYZ tile grids use it: at zoom z the world is a square of
// 256 x 2^z points, x growing east from longitude −180 and y growing south from latitude
// +85.0511. Zoom levels are floats; latitudes beyond the square's edge are clamped to it.
class MercatorProjection {
public:
    static constexpr double kTileSize = 256;
    static constexpr double kMaxLatitude = 85.051128779806589;
    static constexpr double kEarthRadius = 6378137;  // metres

    // The side of the world square at the zoom, in points.
    static double worldSize(double zoom);
    // The coordinate's place in the world square at the zoom.
    static Point worldPoint(Coordinate2D coordinate, double zoom);
    // The coordinate at a place of the world square (longitudes wrap into −180..180).
    static Coordinate2D coordinate(Point world, double zoom);
    // Metres on the ground that one point spans at the latitude and zoom.
    static double metersPerPoint(double latitude, double zoom);
    // Whether latitude and longitude are finite numbers within −90..90 and −180..180.
    static bool isValid(Coordinate2D coordinate);
};

}  // namespace kit
