#pragma once

#include <optional>
#include <string_view>

namespace kit {

class Settings;

// Whether the device's location services are on and what the user allowed this application.
// The stand-in reads both from the settings: "location.servicesEnabled" (true when absent) and
// "location.authorization" ("notDetermined", "restricted", "denied", "authorizedAlways" or
// "authorizedWhenInUse", the last when absent or unknown). The user's answer is given there, so
// asking for authorisation changes nothing. Any thread.
class LocationAuthorization {
public:
    // The platform's status values.
    enum class Status {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        AuthorizedAlways = 3,
        AuthorizedWhenInUse = 4,
    };

    // From the current runtime's settings.
    static bool locationServicesEnabled();
    static Status authorizationStatus();
    static void requestWhenInUseAuthorization();

    static bool locationServicesEnabled(const Settings& settings);
    static Status authorizationStatus(const Settings& settings);
    // The status a settings text names; nothing for an unknown text.
    static std::optional<Status> statusNamed(std::string_view name);
};

}  // namespace kit
