#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/services/RemoteNotificationsDelegate.h"
#include "platform/services/UserNotificationSettings.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class RunLoop;
class Settings;

// The stand-in for the platform's remote notifications: the user-notification settings, the
// registration that gives the device its token, and the payloads that arrive for it.
//
// Registering makes the device token, 32 bytes derived from the application's identifier and the
// device's vendor identifier, and hands it to the delegate later on the main thread; from then on
// payloads sent to that token through the notification gateway (a setting) are fetched and handed
// to the delegate on the main thread, as are the payloads given to deliverRemoteNotification().
// The user grants every kind of notice asked for.
//
// Like the URL session, an instance is made by the application (or a test) on the main thread and,
// while it lives, is the shared one. It belongs to the current runtime and must die before it.
// Every operation may be called from any thread.
class RemoteNotifications {
public:
    struct Configuration {
        // Where the payloads for a device wait: the token's lower-case hex is appended.
        std::optional<std::string> gatewayBase;
        Clock::Duration pollInterval = seconds(5);

        // From "notifications.gatewayBase" and "notifications.pollSeconds".
        static Configuration fromSettings(const Settings& settings);
    };

    explicit RemoteNotifications(Configuration configuration);
    ~RemoteNotifications();
    RemoteNotifications(const RemoteNotifications&) = delete;
    RemoteNotifications& operator=(const RemoteNotifications&) = delete;

    // The instance that currently exists; aborts when there is none.
    static RemoteNotifications& shared();
    static bool exists();

    const Configuration& configuration() const;
    void setDelegate(std::weak_ptr<RemoteNotificationsDelegate> delegate);

    // Asks the user for the notices in `settings`; the answer (all of them) is current at once and
    // reaches the delegate later.
    void registerUserNotificationSettings(const UserNotificationSettings& settings);
    UserNotificationSettings currentUserNotificationSettings() const;

    // Registers the device: the token reaches the delegate later, and the gateway is polled.
    void registerForRemoteNotifications();
    // The older form: grants `types` and registers in one step.
    void registerForRemoteNotificationTypes(int types);
    int enabledRemoteNotificationTypes() const;
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const;

    // Hands `payload` to the delegate later on the main thread, as for a notification that arrives
    // while the application runs. Ignored while the device is not registered.
    void deliverRemoteNotification(Json payload);

    // This device's token (raw bytes) and its lower-case hex form.
    const std::string& deviceToken() const;
    static std::string deviceToken(std::string_view bundleIdentifier, std::string_view vendorIdentifier);
    static std::string hexString(std::string_view bytes);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kit
