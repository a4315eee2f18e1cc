/*
 * Checks the drawn map tiles and the reverse geocoding on the default data folder. The get helper
 * fills in only the route captures and calls the handler directly: zoom, column and row for a
 * tile, one "latitude,longitude" text for a place. Geocoding reports its outcome in the JSON
 * status: 0 for a city found, 1 for none near, and 2, with HTTP 400, for a malformed position.
 */
#include "sandbox/MapService.h"

#include "platform/graphics/Image.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <span>

namespace sandbox {
namespace {

class MapServiceTest : public ::testing::Test {
protected:
    // Loaded on first use and shared by the tests, which see it as const.
    static const MapService& service() {
        static const auto loaded = [] {
            std::string error;
            auto service = MapService::load(SandboxServer::defaultDataFolder(), error);
            EXPECT_TRUE(service) << error;
            return service;
        }();
        return *loaded;
    }
    static WebPage get(const MapService& service, std::vector<std::string> captures, bool tile) {
        WebPageRequest request;
        request.captures = std::move(captures);
        return tile ? service.tile(request) : service.geocode(request);
    }
};

// Zoom 14 has 2^14 = 16384 columns. Longitude 116.4074 gives (116.4074 + 180) / 360 * 16384 =
// 13489.8, so the tile is in column 13489.
TEST_F(MapServiceTest, DrawsTheSameTileEveryTimeAndDifferentTilesApart) {
    // Beijing's centre at zoom 14, its neighbour, and the open sea.
    const auto centre = get(service(), {"14", "13489", "6208"}, true);
    ASSERT_EQ(centre.status, 200);
    EXPECT_EQ(centre.contentType, "image/png");
    EXPECT_EQ(get(service(), {"14", "13489", "6208"}, true).body, centre.body);
    EXPECT_NE(get(service(), {"14", "13490", "6208"}, true).body, centre.body);
    const auto image = kit::Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(centre.body.data()), centre.body.size()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 256);
    EXPECT_EQ(image->pixelHeight(), 256);

    // Columns at zoom 14 end at 16383 and rows at zoom 3 end at 7, so two of these lie one past
    // the edge. Zoom 21 is refused even for tile 0/0.
    for (const auto& captures : std::vector<std::vector<std::string>>{{"14", "16384", "0"}, {"21", "0", "0"}, {"3", "0", "8"}}) {
        EXPECT_EQ(get(service(), captures, true).status, 404) << captures[0] << "/" << captures[1] << "/" << captures[2];
    }
}

TEST_F(MapServiceTest, ReverseGeocodesToTheNearestCityAndItsDistricts) {
    const auto near = kit::parseJson(get(service(), {"39.928800,116.416400"}, false).body);
    ASSERT_TRUE(near);
    EXPECT_EQ((*near)["status"], 0);
    EXPECT_EQ((*near)["city"], "北京市");
    EXPECT_EQ((*near)["pois"][0]["city"], "北京市");
    EXPECT_EQ((*near)["district"], "东城区");
    ASSERT_EQ((*near)["pois"].size(), MapService::kPois);
    EXPECT_EQ((*near)["pois"][0]["distance"], 0);

    // The position is well formed but lies in the open sea, so it is answered with status 1 and
    // not as an error.
    EXPECT_EQ(kit::parseJson(get(service(), {"0.000000,0.000000"}, false).body)->at("status"), 1);
    // These cover absent and surplus numbers, text, a latitude over 90, a longitude over 180, a
    // wrong separator and an exponent.
    for (const std::string bad : {"", "39.9", "39.9,116.4,1", "abc,def", "95.0,116.4", "39.9,190", "39.9;116.4", "1e3,2"}) {
        const auto page = get(service(), {bad}, false);
        EXPECT_EQ(page.status, 400) << bad;
        EXPECT_EQ(kit::parseJson(page.body)->at("status"), 2);
    }
}

}  // namespace
}  // namespace sandbox
