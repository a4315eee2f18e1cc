/*
 * Checks the conversion between coordinates and points in a square world that is 256 points wide
 * at zoom 0 and doubles with each level. Known places are compared with exact positions, then a
 * spread of places is taken to points and back at many zooms. The last test covers input beyond
 * the square, where latitudes are clamped and longitudes wrap.
 */
#include "platform/map/MercatorProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kit {
namespace {

struct ProjectionCase {
    Coordinate2D coordinate;
    double zoom;
    Point expected;  // in the world square
};

// Points whose place is known exactly: the corners and the middle of the square, and tile
// corners at the map's zoom limits.
TEST(MercatorProjectionTest, PlacesKnownPointsAndInvertsThemAtTheZoomLimits) {
    // 2^13 is 8192 and 2^18 is 262144, so the world is 2,097,152 points wide at zoom 13 and
    // 67,108,864 at zoom 18.
    const double w13 = 256.0 * 8192;
    const double w18 = 256.0 * 262144;
    // x is (longitude + 180) / 360 of the width, so 90 degrees east falls at 0.75 and 90 west at
    // 0.25. y grows southwards, which puts the northern limit at 0.
    const ProjectionCase cases[] = {
        {{0, 0}, 0, {128, 128}},
        {{MercatorProjection::kMaxLatitude, -180}, 0, {0, 0}},
        {{-MercatorProjection::kMaxLatitude, 180}, 0, {256, 256}},
        {{0, 0}, 13, {w13 / 2, w13 / 2}},
        {{0, 0}, 18, {w18 / 2, w18 / 2}},
        {{0, 90}, 13, {w13 * 0.75, w13 / 2}},
        {{0, -90}, 18, {w18 * 0.25, w18 / 2}},
        {{0, 0}, 13.5, {256 * std::exp2(13.5) / 2, 256 * std::exp2(13.5) / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coordinate.latitude << "," << c.coordinate.longitude << " z" << c.zoom);
        const Point p = MercatorProjection::worldPoint(c.coordinate, c.zoom);
        // The tolerance is relative to the expected value, with a floor of 1 so that an expected 0
        // still gets 1e-6.
        EXPECT_NEAR(p.x, c.expected.x, 1e-6 * std::max(1.0, c.expected.x));
        EXPECT_NEAR(p.y, c.expected.y, 1e-6 * std::max(1.0, c.expected.y));
    }
}

TEST(MercatorProjectionTest, RoundTripsWithinAMillimetreAtZoom13To18) {
    const Coordinate2D places[] = {{39.908692, 116.397477}, {31.2304, 121.4737}, {-33.86, 151.2}, {85, -179.99}, {-85, 179.99}};
    // A step of 0.25 is exact in binary, so the loop does reach 18.
    for (double zoom = 13; zoom <= 18; zoom += 0.25) {
        for (const auto& place : places) {
            const Coordinate2D back = MercatorProjection::coordinate(MercatorProjection::worldPoint(place, zoom), zoom);
            // 1e-8 of a degree of latitude is about a millimetre on the ground.
            EXPECT_NEAR(back.latitude, place.latitude, 1e-8) << zoom;
            EXPECT_NEAR(back.longitude, place.longitude, 1e-8) << zoom;
        }
    }
    // One point at zoom 18 is about 0.6 m at the equator; whole points map back to distinct places.
    const Point a = MercatorProjection::worldPoint({39.9, 116.4}, 18);
    const Coordinate2D right = MercatorProjection::coordinate({a.x + 1, a.y}, 18);
    EXPECT_GT(right.longitude, 116.4);
    EXPECT_NEAR(MercatorProjection::metersPerPoint(0, 18), 0.5972, 1e-3);
    // At 60 degrees the scale is cos 60 = 0.5 of the equator's: 19.109 m a point at zoom 13
    // becomes 9.5546.
    EXPECT_NEAR(MercatorProjection::metersPerPoint(60, 13), 9.5546, 1e-3);
}

TEST(MercatorProjectionTest, ClampsThePolesAndWrapsLongitudes) {
    // The projection runs to infinity at the poles, so 90 degrees has to be pulled back to the
    // edge of the square.
    EXPECT_NEAR(MercatorProjection::worldPoint({90, 0}, 13).y, 0, 1e-6);
    EXPECT_NEAR(MercatorProjection::worldPoint({-90, 0}, 13).y, 256.0 * 8192, 1e-6);
    // Ten points beyond the western edge come back in from the east: 180 - 14.0625 = 165.9375
    // degrees.
    EXPECT_NEAR(MercatorProjection::coordinate({-10, 128}, 0).longitude, 180 - 10 * 360.0 / 256, 1e-9);
    EXPECT_NEAR(MercatorProjection::coordinate({128, -1000}, 0).latitude, MercatorProjection::kMaxLatitude, 1e-9);
    EXPECT_FALSE(MercatorProjection::isValid({NAN, 0}));
    EXPECT_FALSE(MercatorProjection::isValid({0, 181}));
    // The limits themselves are valid, even the poles, which lie outside what the square can show.
    EXPECT_TRUE(MercatorProjection::isValid({-90, -180}));
}

}  // namespace
}  // namespace kit
