/*
 * Keeps the registration state of the process's one notification service and carries its events to
 * a delegate on the main loop. A call that has something to report posts a task holding State
 * weakly; the task locks State, fetches the delegate and calls it with the mutex released.
 * Registering also starts a gateway, whose payloads reach the delegate through the same State. The
 * token is worked out once, at construction.
 */
#include "platform/services/RemoteNotifications.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/services/RemoteNotificationGateway.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace kit {
namespace {

std::atomic<RemoteNotifications*> sharedInstance{nullptr};

constexpr std::string_view kTokenContext = "remote-notification-token";

}  // namespace

// What the tasks posted to the main loop share with the instance; they hold it weakly, so an
// instance that is gone is never called back.
struct RemoteNotifications::State {
    State(RunLoop& loop, Configuration configuration, std::string token)
        : loop(loop), configuration(std::move(configuration)), token(std::move(token)) {}

    // Returns a strong reference and drops the lock on return, so the delegate is called unlocked
    // and may call back into the service without deadlocking on the mutex. Null once the delegate
    // has gone.
    std::shared_ptr<RemoteNotificationsDelegate> delegate() const {
        std::lock_guard lock(mutex);
        return delegateRef.lock();
    }

    RunLoop& loop;
    const Configuration configuration;
    const std::string token;

    // Guards the four fields below it. The configuration and token above are const and are read
    // without it.
    mutable std::mutex mutex;
    std::weak_ptr<RemoteNotificationsDelegate> delegateRef;
    UserNotificationSettings settings;
    int remoteTypes = 0;
    bool registered = false;

    std::shared_ptr<RemoteNotificationGateway> gateway;  // main thread only
};

RemoteNotifications::Configuration RemoteNotifications::Configuration::fromSettings(const Settings& settings) {
    Configuration configuration;
    configuration.gatewayBase = settings.string("notifications.gatewayBase");
    // A missing, zero or negative number leaves the default interval in place.
    if (const auto interval = settings.number("notifications.pollSeconds"); interval && *interval > 0) {
        configuration.pollInterval = seconds(*interval);
    }
    return configuration;
}

RemoteNotifications::RemoteNotifications(Configuration configuration) {
    Runtime& runtime = Runtime::current();
    state_ = std::make_shared<State>(
        runtime.mainLoop(), std::move(configuration),
        deviceToken(runtime.bundle().info().identifier, runtime.device().identifierForVendor()));

    RemoteNotifications* expected = nullptr;
    // Checking for an instance and claiming the slot are one atomic step, so two constructors
    // cannot both succeed.
    if (!sharedInstance.compare_exchange_strong(expected, this)) {
        Log::line("notifications: a second remote-notification service was created while one exists");
        std::abort();
    }
}

RemoteNotifications::~RemoteNotifications() {
    sharedInstance.store(nullptr);
    // The gateway belongs to the main thread, where the instance dies too.
    state_->gateway.reset();
}

RemoteNotifications& RemoteNotifications::shared() {
    RemoteNotifications* instance = sharedInstance.load();
    if (!instance) {
        Log::line("notifications: no remote-notification service exists");
        std::abort();
    }
    return *instance;
}

bool RemoteNotifications::exists() { return sharedInstance.load() != nullptr; }

const RemoteNotifications::Configuration& RemoteNotifications::configuration() const {
    return state_->configuration;
}

void RemoteNotifications::setDelegate(std::weak_ptr<RemoteNotificationsDelegate> delegate) {
    std::lock_guard lock(state_->mutex);
    state_->delegateRef = std::move(delegate);
}

void RemoteNotifications::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    {
        std::lock_guard lock(state_->mutex);
        state_->settings = settings;
    }
    // The settings are captured by value: the delegate hears of the ones given in this call even
    // if a later call has replaced the stored ones by the time the task runs.
    state_->loop.post([weak = std::weak_ptr<State>(state_), settings] {
        auto state = weak.lock();
        if (!state) return;
        if (auto delegate = state->delegate()) delegate->didRegisterUserNotificationSettings(settings);
    });
}

UserNotificationSettings RemoteNotifications::currentUserNotificationSettings() const {
    std::lock_guard lock(state_->mutex);
    return state_->settings;
}

// The registration takes effect when the posted task runs, not when this returns. The flag is set
// before the delegate is told, so a delegate that asks from its callback finds the device
// registered.
void RemoteNotifications::registerForRemoteNotifications() {
    state_->loop.post([weak = std::weak_ptr<State>(state_)] {
        auto state = weak.lock();
        if (!state) return;
        {
            std::lock_guard lock(state->mutex);
            state->registered = true;
        }
        const auto& gatewayBase = state->configuration.gatewayBase;
        // A gateway that already exists is kept, so registering twice does not start a second
        // poller, though the delegate is handed the token again.
        if (gatewayBase && !gatewayBase->empty() && !state->gateway) {
            // The hex is joined to the base with no separator, so a base that needs a slash before
            // the token has to end in one.
            state->gateway = RemoteNotificationGateway::start(
                state->loop, *gatewayBase + hexString(state->token), state->configuration.pollInterval,
                [weak](const Json& payload) {
                    // State owns the gateway and the gateway owns this callback; a strong capture
                    // would close that circle and keep both alive.
                    auto state = weak.lock();
                    if (!state) return;
                    if (auto delegate = state->delegate()) delegate->didReceiveRemoteNotification(payload);
                });
        }
        if (auto delegate = state->delegate()) delegate->didRegisterForRemoteNotificationsWithDeviceToken(state->token);
    });
}

void RemoteNotifications::registerForRemoteNotificationTypes(int types) {
    {
        std::lock_guard lock(state_->mutex);
        state_->remoteTypes = types;
        // Keeps bits 1, 2 and 4. For types 13 (8 + 4 + 1), remoteTypes holds 13 and the settings
        // hold 5.
        state_->settings.types = types & (kUserNotificationTypeBadge | kUserNotificationTypeSound |
                                          kUserNotificationTypeAlert);
    }
    registerForRemoteNotifications();
}

// Gives 0 until the posted registration has run, although the types themselves are stored at once.
int RemoteNotifications::enabledRemoteNotificationTypes() const {
    std::lock_guard lock(state_->mutex);
    return state_->registered ? state_->remoteTypes : 0;
}

void RemoteNotifications::unregisterForRemoteNotifications() {
    {
        std::lock_guard lock(state_->mutex);
        state_->registered = false;
    }
    // The flag drops at once on the calling thread, but the gateway is released in a task because
    // it belongs to the main thread.
    state_->loop.post([weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock()) state->gateway.reset();
    });
}

bool RemoteNotifications::isRegisteredForRemoteNotifications() const {
    std::lock_guard lock(state_->mutex);
    return state_->registered;
}

void RemoteNotifications::deliverRemoteNotification(Json payload) {
    state_->loop.post([weak = std::weak_ptr<State>(state_), payload = std::move(payload)] {
        auto state = weak.lock();
        if (!state) return;
        {
            std::lock_guard lock(state->mutex);
            // Checked when the task runs rather than when it is posted, so unregistering in
            // between drops the payload.
            if (!state->registered) return;
        }
        if (auto delegate = state->delegate()) delegate->didReceiveRemoteNotification(payload);
    });
}

const std::string& RemoteNotifications::deviceToken() const { return state_->token; }

// Hashes the context, bundle identifier and vendor identifier with SHA-256, so the same pair gives
// the same token on each run. The newlines keep the fields apart: "ab" with "c" and "a" with "bc"
// make different material.
std::string RemoteNotifications::deviceToken(std::string_view bundleIdentifier, std::string_view vendorIdentifier) {
    std::string material;
    material.append(kTokenContext).append("\n").append(bundleIdentifier).append("\n").append(vendorIdentifier);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(material.data(), material.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        Log::line("notifications: cannot make the device token");
        std::abort();
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string RemoteNotifications::hexString(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    // Without the cast, a byte from 0x80 up could be sign-extended where char is signed: 0xE4
    // would print as "ffffffe4" instead of "e4".
    for (const char byte : bytes) text += format("%02x", static_cast<unsigned char>(byte));
    return text;
}

}  // namespace kit
