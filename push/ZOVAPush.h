#pragma once

#include "platform/core/Json.h"
#include "platform/core/Subscription.h"
#include "platform/net/HttpResponse.h"
#include "platform/services/LocationServiceDelegate.h"
#include "push/PushDeviceInfo.h"
#include "push/PushError.h"
#include "push/PushKeychain.h"
#include "push/ZOVAPushDelegate.h"
#include "push/ZOVAPushMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class DispatchQueue;
class LocationService;
class Runtime;
class Settings;
}  // namespace kit

class DispatchGroup;
class PushBindQueue;

// Notifications of the push client, posted through the runtime's notification centre with no
// sender. Their user info carries JSON forms: {"message": ZOVAPushMessage::toJson()},
// {"error": PushError::toJson()}, {"devid" or "deviceId": id}, {"token": lower-case hex}.
inline constexpr const char* ZOVAPushDidReceiveMessageNotification = "ZOVAPushDidReceiveMessageNotification";
inline constexpr const char* ZOVAPushDidRaiseErrorNotification = "ZOVAPushDidRaiseErrorNotification";
inline constexpr const char* ZOVAPushDidBindDeviceIdNotification = "ZOVAPushDidBindDeviceIdNotification";
inline constexpr const char* ZOVAPushDidBindTokenNotification = "ZOVAPushDidBindTokenNotification";

// The client of the operator's push service: it registers the device for remote notifications,
// obtains a device id from the push service and keeps it in the keychain, binds the device token
// (and, on request, a user id or an alias) to that id, reports keep-alives and every received or
// opened message, and hands each message to its delegate.
//
// One instance per process, reached through the static operations. It belongs to the runtime
// that was current when it was made; resetDefaultPush() drops it (before the runtime goes).
//
// Threads: registration, the token and the payloads come in on the main thread, where the
// location step runs too. Requests are built on the global queue once the device-id and location
// waits are over; their replies, and the errors they raise, are handled on the session's delegate
// queue, several at a time. User-id and alias binds run one at a time on two serial bind queues
// that poll the end of the running bind once a second of run-loop time. The client's state is
// guarded by one lock; no callback runs under it.
//
// The push application key travels only in the Authorization header: it is never logged, and
// neither are the device token, the position, the address or the request bodies.
class ZOVAPush final : public kit::LocationServiceDelegate, public std::enable_shared_from_this<ZOVAPush> {
public:
    using DeviceIdCompletion = std::function<void(const std::optional<std::string>& deviceId)>;
    // Exactly one of the two is set.
    using RequestCompletion = std::function<void(const std::optional<kit::Json>& reply,
                                                 const std::optional<PushError>& error)>;

    static constexpr int kErrorUnreadableReply = 1001;
    static constexpr int kErrorLocationUnavailable = 1002;
    static constexpr int kErrorLocationFailed = 1003;
    static constexpr int kLocationErrorDenied = 1;  // the platform's "denied" location failure

    static constexpr int kMessageReceived = 1;
    static constexpr int kMessageOpened = 2;

    static constexpr double kTokenBindInterval = 172800;  // seconds
    static constexpr double kAliveInterval = 7200;
    static constexpr double kKeyBindInterval = 172800;
    static constexpr double kRequestTimeout = 30;

    ~ZOVAPush() override;
    ZOVAPush(const ZOVAPush&) = delete;
    ZOVAPush& operator=(const ZOVAPush&) = delete;

    // The requests carry the application key and so go over https only, whatever the settings
    // allow for plain http. The setting ("push.bindBase" or "push.reportBase") that gives an
    // address other than https, for the start to refuse; nothing when both are https or unset.
    static std::optional<std::string> insecureAddressSetting(const kit::Settings& settings);

    // --- The shared instance --------------------------------------------------------------------

    // The shared instance, made on the first call.
    static std::shared_ptr<ZOVAPush> defaultPush();
    // Drops the shared instance; work still pending for it is dropped too. For tests.
    static void resetDefaultPush();

    // --- Registration (main thread) --------------------------------------------------------------

    // With the notification types of defaultPushtypes().
    static void registerPushWithAppID(const std::string& appID, const std::string& appKey,
                                      const std::optional<std::string>& pn,
                                      const std::optional<kit::Json>& launchingOption,
                                      std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction);
    // The preparation, the remote-notification registration with `pushTypes` (nothing when
    // negative), then launch options holding at least one entry are handled as a message.
    static void registerPushWithAppID(const std::string& appID, const std::string& appKey,
                                      const std::optional<std::string>& pn, long pushTypes,
                                      const std::optional<kit::Json>& launchingOption,
                                      std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction);
    // The same without the remote-notification registration.
    static void preparePushWithAppID(const std::string& appID, const std::string& appKey,
                                     const std::optional<std::string>& pn,
                                     const std::optional<kit::Json>& launchingOption,
                                     std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction);
    // Badge and alert (5) from system version 8 on; badge, sound, alert and newsstand (15) before.
    static long defaultPushtypes();

    // --- Device id and token ---------------------------------------------------------------------

    // The device token (raw bytes) from the platform's registration; bound to the device id unless
    // the same token was bound less than two days ago. Main thread.
    static void registerDeviceToken(const std::string& token);
    // Calls `completion` on the main queue once no device-id fetch is outstanding, with the device
    // id known then (or nothing).
    static void requestDeviceIdWithCompeletion(DeviceIdCompletion completion);

    // --- Messages and keep-alive -----------------------------------------------------------------

    // A notification payload: posted, handed to the delegate on this thread, then reported as
    // received (and as opened when the application is neither active nor in the background).
    // Main thread.
    static void handleRemoteNotification(const kit::Json& payload);
    // Reports a message as opened.
    static void clickedMessage(const std::shared_ptr<ZOVAPushMessage>& message);

    // --- User id and alias -----------------------------------------------------------------------

    // Binds a user id (when the service asked for them) or an alias to the device id, one bind of
    // each kind at a time; a value bound less than two days ago is not sent again.
    static void bindUserId(const std::optional<std::string>& userId);
    static void bindAlias(const std::optional<std::string>& alias);

    // --- Keychain and helpers --------------------------------------------------------------------

    // Deletes the client's eleven keychain items.
    static void resetPush();
    // SHA-1 of the bytes as 40 lower-case hexadecimal characters.
    static std::string sha1OfData(std::string_view data);
    // Bytes as lower-case hexadecimal text, two digits per byte.
    static std::string hexString(std::string_view bytes);

    // --- Instance operations ---------------------------------------------------------------------

    // Sends one request to the push service; `success` runs once, later, on the delegate queue.
    void requestWithParam(const kit::Json& param, const std::string& url, RequestCompletion success);
    // The reply handling of every finished request (delegate queue).
    void handleResponse(const kit::HttpResult& result, const std::string& url, const RequestCompletion& completion);
    // True when the reply carries a service error, which it raises.
    bool handleErrorOfResData(const std::optional<kit::Json>& reply);
    // Whether the user allows alerts.
    bool pushNotificationsEnabled() const;

    // Error raising: a notification, then the delegate, on the calling thread.
    void raiseErrorWithCode(long code, const std::optional<std::string>& message);
    void raiseErrorWithDOmain(const std::string& domain, long code, const std::string& message);
    void raiseError(const PushError& error);

    // Application state: the four life-cycle notifications by name.
    void backgroundModeChanged(const std::string& notificationName);
    // The keep-alive step.
    void handleAlive();
    // Handles a dictionary as a payload twice: received, then opened.
    void handleActiveMessage(const kit::Json& dictionary);
    void handleRemoteNotification(const kit::Json& payload, int op);
    void reportMessage(const std::shared_ptr<ZOVAPushMessage>& message, int op);

    // --- State, read under the lock --------------------------------------------------------------

    std::optional<std::string> deviceID() const;
    bool binduser() const;
    std::optional<std::string> token() const;
    std::optional<std::string> userid() const;
    std::optional<PushDeviceInfo> info() const;
    bool loacationReady() const;
    bool isbackground() const { return isbackground_.load(); }
    bool isActive() const { return isActive_.load(); }

    // The location step's callbacks (main thread).
    void locationServiceDidUpdate(kit::LocationService& service, const kit::UserLocation& location) override;
    void locationServiceDidFail(kit::LocationService& service, const kit::LocationError& error) override;

private:
    // What the request steps read, taken under the lock in one go.
    struct Snapshot {
        std::optional<std::string> appID;
        std::optional<std::string> appKey;
        std::optional<std::string> deviceID;
        std::optional<std::string> userid;
        std::optional<std::string> pn;
        std::optional<std::string> token;
        std::optional<PushDeviceInfo> info;
        bool isProduction = false;
        bool binduser = false;
        bool loacationReady = false;
        std::shared_ptr<DispatchGroup> devidGroup;
        std::shared_ptr<DispatchGroup> locationGroup;
    };

    // Which of the two kinds of key a bind carries.
    enum class BindKind { UserId, Alias };

    explicit ZOVAPush(kit::Runtime& runtime);
    void init();

    // registerPushWithAppID:appKey:pn:pushTypes:pushDelegate:apsForProduction: of the instance.
    void registerPush(const std::string& appID, const std::string& appKey, const std::optional<std::string>& pn,
                      long pushTypes, std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction);
    // preparePushWithAppID:appKey:pn:pushDelegate:apsForProduction: of the instance.
    void preparePush(const std::string& appID, const std::string& appKey, const std::optional<std::string>& pn,
                     std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction);
    void requestTokenWithtypes(long types);
    void requestDeviceInfo();
    std::optional<std::string> getIPAddress() const;

    // The location step.
    void requestLocation();
    void endLocationWait();
    void dropLocationManager();

    // Device id and token.
    void requestDeviceId();
    void deviceIdReceived(const std::optional<kit::Json>& reply);
    void registerToken(const std::string& token);
    void bindToken();
    void sendTokenBind();

    // User id and alias.
    void scheduleBind(BindKind kind, std::optional<std::string> value);
    std::shared_ptr<std::atomic<bool>> bindStep(BindKind kind, const std::optional<std::string>& value);
    void sendBind(BindKind kind, const std::optional<std::string>& value,
                  const std::shared_ptr<std::atomic<bool>>& bindFinished);
    void handleRemoteNotificationClicked(const std::shared_ptr<ZOVAPushMessage>& message);

    // Requests.
    Snapshot snapshot() const;
    kit::Json commonBody(const Snapshot& state) const;
    kit::Json reportHead(const Snapshot& state) const;
    std::string bindAddress(std::string_view path) const;
    std::string reportAddress(std::string_view path) const;
    std::shared_ptr<ZOVAPushDelegate> delegate() const;
    // Runs `task` on the global queue once `group` is empty (at once without a group), with the
    // instance still alive.
    void whenEmpty(const std::shared_ptr<DispatchGroup>& group, std::function<void(ZOVAPush&)> task);
    void postNotification(const char* name, kit::Json userInfo);
    double now() const;

    kit::Runtime& runtime_;
    PushKeychain keychain_;
    std::vector<kit::Subscription> observations_;
    std::atomic<bool> isbackground_{false};
    std::atomic<bool> isActive_{true};

    // Main thread only: the location step.
    std::shared_ptr<kit::LocationService> locationManager_;
    std::shared_ptr<DispatchGroup> locationWait_;  // the group entered by the running step

    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::optional<PushDeviceInfo> info_;
    std::optional<std::string> deviceID_;
    bool binduser_ = false;
    std::optional<std::string> appID_;
    std::optional<std::string> appKey_;
    std::optional<std::string> userid_;
    std::optional<std::string> pn_;
    bool loacationReady_ = false;
    std::weak_ptr<ZOVAPushDelegate> delegate_;
    bool isProduction_ = false;
    std::shared_ptr<DispatchGroup> devidGroup_;
    std::shared_ptr<DispatchGroup> locationGroup_;
    std::unique_ptr<PushBindQueue> bindUserIdQueue_;
    std::unique_ptr<PushBindQueue> bindAliasQueue_;
};
