/*
 * Serves map tiles and reverse geocoding from local city data. Installing loads the data and
 * registers two page patterns, whose captured path parts reach the handlers as text and are
 * checked there. A geocode answer carries its own status: 0 for a place found, 1 for no city
 * within reach and 2 for unusable coordinates.
 */
#include "sandbox/MapService.h"

#include "platform/core/Text.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/ShopDirectory.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sandbox {
namespace {

WebPage mapJsonPage(int status, const kit::Json& body) {
    return {status, "application/json;charset=UTF-8", kit::toJsonText(body)};
}

}  // namespace

std::optional<MapService> MapService::load(const std::filesystem::path& dataFolder, std::string& error) {
    auto cities = CityDirectory::load(dataFolder, error);
    if (!cities) return std::nullopt;
    return MapService(std::move(*cities));
}

bool MapService::install(SandboxServer& server, const std::filesystem::path& dataFolder, std::string& error) {
    auto loaded = load(dataFolder, error);
    if (!loaded) return false;
    // Both handlers share ownership of the service, so it lives as long as either of them and the
    // caller need not keep it.
    const auto service = std::make_shared<const MapService>(std::move(*loaded));
    // The digit limits keep the numbers small enough for an int: nine digits give at most
    // 999,999,999.
    server.page("map/tiles/([0-9]{1,2})/([0-9]{1,9})/([0-9]{1,9})\\.png",
                [service](const WebPageRequest& request) { return service->tile(request); });
    server.page("map/geocode/([^/]+)", [service](const WebPageRequest& request) { return service->geocode(request); });
    return true;
}

WebPage MapService::tile(const WebPageRequest& request) const {
    if (request.captures.size() != 3) return {404, "text/plain", "no such tile"};
    const int z = kit::intValue(request.captures[0]);
    const int x = kit::intValue(request.captures[1]);
    const int y = kit::intValue(request.captures[2]);
    const auto png = renderer_.renderPng(z, x, y);
    if (!png) return {404, "text/plain", "no such tile"};
    return {200, "image/png", *png};
}

WebPage MapService::geocode(const WebPageRequest& request) const {
    const std::string element = request.captures.empty() ? std::string() : request.captures[0];
    // Expects latitude, comma, longitude, as in "39.9,116.4". A match guarantees the comma that
    // the split below relies on, and rules out exponents and blanks.
    if (!kit::fullMatch(element, "-?[0-9]{1,3}(\\.[0-9]{1,12})?,-?[0-9]{1,3}(\\.[0-9]{1,12})?")) {
        return mapJsonPage(400, {{"status", 2}});
    }
    const auto comma = element.find(',');
    const double latitude = std::strtod(element.substr(0, comma).c_str(), nullptr);
    const double longitude = std::strtod(element.substr(comma + 1).c_str(), nullptr);
    // The pattern lets three-digit values such as 999 through, so the range is checked separately;
    // the limits 90 and 180 themselves are valid.
    if (std::abs(latitude) > 90 || std::abs(longitude) > 180) return mapJsonPage(400, {{"status", 2}});
    return mapJsonPage(200, reverseGeocode(latitude, longitude));
}

kit::Json MapService::reverseGeocode(double latitude, double longitude) const {
    const CityDirectory::City* nearest = nullptr;
    // Starting at the reach instead of infinity makes one comparison do two jobs: a city farther
    // away than kReachKm is never chosen, and each hit narrows the search. Of two equally near
    // cities the later one wins.
    double nearestKm = kReachKm;
    for (const auto& city : cities_.cities()) {
        const double km = ShopDirectory::distanceKm(latitude, longitude, city.lat, city.lon);
        if (km <= nearestKm) {
            nearest = &city;
            nearestKm = km;
        }
    }
    if (!nearest) return {{"status", 1}};
    // The pointers refer to entries of the directory, which does not change during this call, so
    // sorting moves only small pairs and no district data.
    std::vector<std::pair<double, const CityDirectory::City*>> districts;
    for (const auto& district : nearest->districts) {
        districts.emplace_back(ShopDirectory::distanceKm(latitude, longitude, district.lat, district.lon), &district);
    }
    // Only distances are compared, so the order of equally distant districts is not fixed.
    std::sort(districts.begin(), districts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Places are named with their administrative suffix, as geocoders name them ("北京市").
    const std::string city = nearest->name + "市";
    kit::Json pois = kit::Json::array();
    for (std::size_t i = 0; i < districts.size() && i < kPois; ++i) {
        const auto& [km, district] = districts[i];
        // Kilometres become whole metres here: 1.2344 km is reported as 1234.
        pois.push_back({{"name", district->name},
                        {"city", city},
                        {"lat", district->lat},
                        {"lon", district->lon},
                        {"distance", std::round(km * 1000)}});
    }
    // A city without districts still gives an answer: the district is empty, the address is the
    // city name alone and the list of places is empty.
    const std::string district = districts.empty() ? std::string() : districts.front().second->name;
    return {{"status", 0},
            {"city", city},
            {"cityId", nearest->id},
            {"district", district},
            {"address", city + district},
            {"pois", pois}};
}

}  // namespace sandbox
