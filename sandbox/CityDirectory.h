#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The nationwide city list of the sample data (cities.json): every city with its centre, its size
// tier (1 the largest) and its districts, and the two list versions the client caches by.
class CityDirectory {
public:
    struct City {
        std::int32_t id = 0;
        std::string name;
        double lat = 0;
        double lon = 0;
        int tier = 3;
        std::vector<City> districts;  // empty for a district
    };

    static std::optional<CityDirectory> load(const std::filesystem::path& dataFolder, std::string& error);

    const std::string& cityListVersion() const { return cityListVersion_; }
    const std::string& allCityListVersion() const { return allCityListVersion_; }
    const std::vector<City>& cities() const { return cities_; }

    // A city of the list (not a district), or null.
    const City* city(std::int32_t id) const;
    // A district of the city, or null.
    static const City* district(const City& city, std::int32_t id);

    // The records of the user's city list: cities with their districts as "subcity" records
    // ("cityid", "cityname", "depth", "lat", "lon", "subcity"). With `onlyCity`, that city alone.
    kit::Json userCityList(std::optional<std::int32_t> onlyCity = std::nullopt) const;
    // The records of the full city list: every city, without districts.
    kit::Json allCityList() const;

private:
    std::string cityListVersion_;
    std::string allCityListVersion_;
    std::vector<City> cities_;
};

}  // namespace sandbox
