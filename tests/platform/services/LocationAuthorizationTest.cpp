/*
 * Feeds a table of "location" settings to LocationAuthorization and checks two answers for each
 * row: whether services are on and which status applies. Each row builds its own Settings, so
 * nothing carries over between rows.
 */
#include "platform/services/LocationAuthorization.h"

#include "platform/core/Settings.h"

#include <gtest/gtest.h>

namespace {

using kit::LocationAuthorization;
using Status = LocationAuthorization::Status;

TEST(LocationAuthorization, ReadsTheUsersAnswerFromTheSettings) {
    struct Case {
        kit::Json location;
        bool enabled;
        Status status;
    };
    // The two keys are independent: services switched off still report AuthorizedWhenInUse.
    // Missing keys and an unknown authorization string both fall back to the permissive answer,
    // not to Denied.
    const Case cases[] = {
        {kit::Json::object(), true, Status::AuthorizedWhenInUse},
        {{{"servicesEnabled", false}}, false, Status::AuthorizedWhenInUse},
        {{{"authorization", "denied"}}, true, Status::Denied},
        {{{"authorization", "notDetermined"}}, true, Status::NotDetermined},
        {{{"authorization", "something else"}}, true, Status::AuthorizedWhenInUse},
    };
    for (const auto& c : cases) {
        const kit::Settings settings(kit::Json{{"location", c.location}});
        EXPECT_EQ(LocationAuthorization::locationServicesEnabled(settings), c.enabled) << c.location;
        EXPECT_EQ(LocationAuthorization::authorizationStatus(settings), c.status) << c.location;
    }
    // Pins the numeric value, which reordering the enumerators would change.
    EXPECT_EQ(static_cast<int>(Status::Denied), 2);
}

}  // namespace
