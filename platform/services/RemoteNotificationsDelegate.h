#pragma once

#include "platform/core/Json.h"
#include "platform/services/UserNotificationSettings.h"

#include <string>

namespace kit {

// Receives the outcome of remote-notification registration and the payloads that arrive, on the
// main thread. The application's delegate stands behind it.
class RemoteNotificationsDelegate {
public:
    virtual ~RemoteNotificationsDelegate() = default;

    virtual void didRegisterUserNotificationSettings(const UserNotificationSettings& settings) {
        (void)settings;
    }
    // The device token: raw bytes.
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
        (void)deviceToken;
    }
    virtual void didReceiveRemoteNotification(const Json& payload) { (void)payload; }
};

}  // namespace kit
