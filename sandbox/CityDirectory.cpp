/*
 * Loads the cities with their districts from a JSON file and turns them into the records of the
 * two city lists. Cities and districts share one type and are read and written by the same
 * recursive helpers. Loading either yields a complete directory or an error text. Lookups then
 * return pointers into the loaded list, valid while the directory keeps it.
 */
#include "sandbox/CityDirectory.h"

#include "sandbox/SampleFile.h"

namespace sandbox {
namespace {

// A district is read by the same function as its city. One district without a usable id or name
// therefore rejects the city, and with it the whole load.
std::optional<CityDirectory::City> cityOf(const kit::Json& record) {
    CityDirectory::City city;
    city.id = static_cast<std::int32_t>(SampleFile::integer(record, "id"));
    city.name = SampleFile::text(record, "name");
    city.lat = SampleFile::number(record, "lat");
    city.lon = SampleFile::number(record, "lon");
    // A record that names no tier gets 3.
    city.tier = static_cast<int>(SampleFile::integer(record, "tier", 3));
    if (city.id <= 0 || city.name.empty()) return std::nullopt;
    if (const kit::Json* districts = kit::jsonMember(record, "districts"); districts && districts->is_array()) {
        for (const auto& entry : *districts) {
            auto district = cityOf(entry);
            if (!district) return std::nullopt;
            // A district takes its city's tier, whatever its own record says.
            district->tier = city.tier;
            city.districts.push_back(std::move(*district));
        }
    }
    return city;
}

// Without districts the "subcity" field is still written, as an empty array, so both lists have
// records of the same shape.
kit::Json recordOf(const CityDirectory::City& city, int depth, bool withDistricts) {
    kit::Json children = kit::Json::array();
    if (withDistricts) {
        for (const auto& district : city.districts) children.push_back(recordOf(district, depth + 1, true));
    }
    return kit::Json{{"cityid", city.id}, {"cityname", city.name}, {"depth", depth},
                     {"lat", city.lat},   {"lon", city.lon},       {"subcity", std::move(children)}};
}

}  // namespace

std::optional<CityDirectory> CityDirectory::load(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "cities.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return std::nullopt;
    CityDirectory directory;
    directory.cityListVersion_ = SampleFile::text(*root, "cityListVersion");
    directory.allCityListVersion_ = SampleFile::text(*root, "allCityListVersion");
    const kit::Json* cities = kit::jsonMember(*root, "cities");
    if (cities && cities->is_array()) {
        for (const auto& record : *cities) {
            auto city = cityOf(record);
            if (!city) {
                error = "sandbox: " + file.string() + " has a city without an id or a name";
                return std::nullopt;
            }
            directory.cities_.push_back(std::move(*city));
        }
    }
    // A "cities" entry that is missing or not an array ends up here as an empty list. Both
    // versions are required because the two lists are versioned separately.
    if (directory.cities_.empty() || directory.cityListVersion_.empty() || directory.allCityListVersion_.empty()) {
        error = "sandbox: " + file.string() + " needs its cities and both list versions";
        return std::nullopt;
    }
    return directory;
}

// Only the top level is searched, so the id of a district gives null.
const CityDirectory::City* CityDirectory::city(std::int32_t id) const {
    for (const auto& city : cities_) {
        if (city.id == id) return &city;
    }
    return nullptr;
}

// The result points into the city passed in, which must outlive it.
const CityDirectory::City* CityDirectory::district(const City& city, std::int32_t id) {
    for (const auto& district : city.districts) {
        if (district.id == id) return &district;
    }
    return nullptr;
}

// An id that matches no city gives an empty array, not an error.
kit::Json CityDirectory::userCityList(std::optional<std::int32_t> onlyCity) const {
    kit::Json list = kit::Json::array();
    for (const auto& city : cities_) {
        if (!onlyCity || city.id == *onlyCity) list.push_back(recordOf(city, 0, true));
    }
    return list;
}

kit::Json CityDirectory::allCityList() const {
    kit::Json list = kit::Json::array();
    for (const auto& city : cities_) list.push_back(recordOf(city, 0, false));
    return list;
}

}  // namespace sandbox
