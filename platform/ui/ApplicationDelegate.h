#pragma once

#include "platform/core/Json.h"
#include "platform/services/UserNotificationSettings.h"

#include <functional>
#include <string>

namespace kit {

class Application;

// What a background fetch brought, with the platform's values.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// The application's delegate: told of the launch, of the moves to the background and back, and of
// remote-notification registration and payloads. Every call comes on the main thread; every
// default does nothing.
class ApplicationDelegate {
public:
    using FetchCompletionHandler = std::function<void(BackgroundFetchResult result)>;

    virtual ~ApplicationDelegate() = default;

    // The launch, with the launch options: an object, or null when the application was launched
    // without any. The answer is what Application::launch returns.
    virtual bool applicationDidFinishLaunchingWithOptions(Application& application, const Json& launchOptions) {
        (void)application;
        (void)launchOptions;
        return true;
    }
    virtual void applicationDidEnterBackground(Application& application) { (void)application; }
    virtual void applicationWillEnterForeground(Application& application) { (void)application; }

    virtual void applicationDidRegisterUserNotificationSettings(Application& application,
                                                                const UserNotificationSettings& settings) {
        (void)application;
        (void)settings;
    }
    // The device token as raw bytes.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                             const std::string& deviceToken) {
        (void)application;
        (void)deviceToken;
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                             const std::string& error) {
        (void)application;
        (void)error;
    }
    virtual void applicationDidReceiveRemoteNotification(Application& application, const Json& payload) {
        (void)application;
        (void)payload;
    }
    // How every payload arrives. By default it goes to applicationDidReceiveRemoteNotification and
    // the completion hears NoData; a delegate that overrides this calls the completion itself.
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(Application& application,
                                                                               const Json& payload,
                                                                               FetchCompletionHandler completion) {
        applicationDidReceiveRemoteNotification(application, payload);
        if (completion) {
            completion(BackgroundFetchResult::NoData);
        }
    }
};

}  // namespace kit
