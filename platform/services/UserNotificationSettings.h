#pragma once

namespace kit {

// The kinds of notice a notification may give, as bits of a types value.
enum UserNotificationType : int {
    kUserNotificationTypeNone = 0,
    kUserNotificationTypeBadge = 1,
    kUserNotificationTypeSound = 2,
    kUserNotificationTypeAlert = 4,
    // Only for the registration of remote-notification types that predates the settings.
    kRemoteNotificationTypeNewsstandContentAvailability = 8,
};

// The notices the user allows the application to give.
struct UserNotificationSettings {
    int types = kUserNotificationTypeNone;

    bool operator==(const UserNotificationSettings&) const = default;
};

}  // namespace kit
