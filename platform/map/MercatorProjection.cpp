/*
 * Converts between geographic coordinates and points of a square Mercator world whose side doubles
 * with each zoom level. Both directions and the ground scale go through worldSize, so a point
 * converts back correctly only with the zoom it was made at.
 */
#include "platform/map/MercatorProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

double MercatorProjection::worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

Point MercatorProjection::worldPoint(Coordinate2D coordinate, double zoom) {
    const double size = worldSize(zoom);
    // Without the clamp the logarithm below would run off towards infinity at the poles.
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (coordinate.longitude + 180) / 360 * size;
    const double y = (0.5 - std::log(std::tan(std::numbers::pi / 4 + latitude / 2)) / (2 * std::numbers::pi)) * size;
    return {x, y};
}

Coordinate2D MercatorProjection::coordinate(Point world, double zoom) {
    const double size = worldSize(zoom);
    double longitude = world.x / size * 360 - 180;
    longitude = std::fmod(longitude + 180, 360);
    // fmod keeps the sign of its dividend, so places west of the world need lifting: −190 becomes
    // −10, then 350, and ends as 170.
    if (longitude < 0) longitude += 360;
    longitude -= 180;
    const double n = std::numbers::pi * (1 - 2 * world.y / size);
    const double latitude = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    return {std::clamp(latitude, -kMaxLatitude, kMaxLatitude), longitude};
}

double MercatorProjection::metersPerPoint(double latitude, double zoom) {
    const double clamped = std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
    return std::cos(clamped * std::numbers::pi / 180) * 2 * std::numbers::pi * kEarthRadius / worldSize(zoom);
}

bool MercatorProjection::isValid(Coordinate2D coordinate) {
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude) &&
           std::abs(coordinate.latitude) <= 90 && std::abs(coordinate.longitude) <= 180;
}

}  // namespace kit
