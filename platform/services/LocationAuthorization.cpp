/*
 * Answers permission questions from settings instead of asking the system. The overloads without
 * arguments pass the current runtime's settings to those that take a Settings, so both give the
 * same answer for the same settings.
 */
#include "platform/services/LocationAuthorization.h"

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

#include <array>
#include <utility>

namespace kit {

bool LocationAuthorization::locationServicesEnabled() {
    return locationServicesEnabled(Runtime::current().settings());
}

LocationAuthorization::Status LocationAuthorization::authorizationStatus() {
    return authorizationStatus(Runtime::current().settings());
}

void LocationAuthorization::requestWhenInUseAuthorization() {
    // The user's answer is already in the settings: nothing to ask.
}

bool LocationAuthorization::locationServicesEnabled(const Settings& settings) {
    return settings.boolean("location.servicesEnabled").value_or(true);
}

LocationAuthorization::Status LocationAuthorization::authorizationStatus(const Settings& settings) {
    const auto name = settings.string("location.authorization");
    // A missing setting and an unknown name both become an empty status here, so the fallback
    // below covers both.
    const auto status = name ? statusNamed(*name) : std::nullopt;
    return status.value_or(Status::AuthorizedWhenInUse);
}

std::optional<LocationAuthorization::Status> LocationAuthorization::statusNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Status>, 5> kNames{{
        {"notDetermined", Status::NotDetermined},
        {"restricted", Status::Restricted},
        {"denied", Status::Denied},
        {"authorizedAlways", Status::AuthorizedAlways},
        {"authorizedWhenInUse", Status::AuthorizedWhenInUse},
    }};
    // The match is exact, including case: "Denied" finds nothing, and authorizationStatus then
    // falls back to AuthorizedWhenInUse.
    for (const auto& [text, status] : kNames) {
        if (text == name) return status;
    }
    return std::nullopt;
}

}  // namespace kit
