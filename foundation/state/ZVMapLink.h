#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kit {
class LocationService;
}

// What the foundation asks of the map-and-location component. The component lives above the
// foundation (insight/map), so the application installs it here at launch; until then the
// foundation's requests go nowhere.
class ZVMapLink {
public:
    using Factory = std::function<std::shared_ptr<ZVMapLink>()>;

    virtual ~ZVMapLink() = default;

    // Starts the offline download of the named city's map, when the component knows the city.
    virtual void downloadCityMap(const std::string& cityName) = 0;
    // The component's current location service. Starting it from any thread is safe.
    virtual std::shared_ptr<kit::LocationService> locatService() = 0;

    // The installed component (made by the installed factory), or nothing. Any thread.
    static std::shared_ptr<ZVMapLink> shared();
    // Installs the factory of the component; an empty factory removes it. Any thread.
    static void install(Factory factory);
};
