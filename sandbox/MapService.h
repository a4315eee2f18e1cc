#pragma once

#include "sandbox/CityDirectory.h"
#include "sandbox/MapTileRenderer.h"
#include "sandbox/WebPage.h"

#include <filesystem>
#include <optional>
#include <string>

namespace sandbox {

class SandboxServer;

// The sandbox's map services, plain http(s) exchanges without a token:
//   GET map/tiles/<z>/<x>/<y>.png    a raster tile (MapTileRenderer)
//   GET map/geocode/<lat>,<lon>      the city (named with its suffix, "北京市") and district there,
//                                    with nearby places:
//       {"status": 0, "city", "cityId", "district", "address", "pois": [{"name", "city", "lat",
//        "lon", "distance"}]}; {"status": 1} when no sample city lies within kReachKm;
//       400 with {"status": 2} for an element that is not two decimal numbers in range.
class MapService {
public:
    static constexpr double kReachKm = 60;
    static constexpr std::size_t kPois = 5;

    static std::optional<MapService> load(const std::filesystem::path& dataFolder, std::string& error);
    // Loads the sample cities and registers the pages on the server (before it starts).
    static bool install(SandboxServer& server, const std::filesystem::path& dataFolder, std::string& error);

    WebPage tile(const WebPageRequest& request) const;
    WebPage geocode(const WebPageRequest& request) const;
    kit::Json reverseGeocode(double latitude, double longitude) const;

private:
    explicit MapService(CityDirectory cities) : cities_(std::move(cities)), renderer_(cities_) {}

    CityDirectory cities_;
    MapTileRenderer renderer_;
};

}  // namespace sandbox
