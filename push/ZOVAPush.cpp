// ZOVAPush: the shared instance, registration and preparation, the device record, the
// application state, the location step and the raising of errors.

#include "push/ZOVAPush.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/services/ApplicationNotifications.h"
#include "platform/services/LocationAuthorization.h"
#include "platform/services/LocationService.h"
#include "platform/services/NetworkInterfaces.h"
#include "platform/services/RemoteNotifications.h"
#include "push/DispatchGroup.h"
#include "push/PushBindQueue.h"

#include <utility>

namespace {

// The class lock: guards the creation of the shared instance.
std::mutex& instanceMutex() {
    // A function-local static is built on first use, under the language's own thread-safe
    // initialisation, so it is ready even for calls made during start-up.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ZOVAPush>& sharedInstance() {
    // The reference is to the one shared slot, so callers must hold instanceMutex while they read
    // or change it.
    static std::shared_ptr<ZOVAPush> instance;
    return instance;
}

double systemVersion() { return kit::doubleValue(kit::Runtime::current().device().systemVersion()); }

}  // namespace

// --- The shared instance ----------------------------------------------------------------------------

std::shared_ptr<ZOVAPush> ZOVAPush::defaultPush() {
    std::lock_guard lock(instanceMutex());
    auto& instance = sharedInstance();
    if (!instance) {
        // The constructor is private, which rules out make_shared. init is a separate step because
        // weak_from_this yields an empty pointer until a shared_ptr owns the object, and the
        // observers set up there need a working one.
        instance.reset(new ZOVAPush(kit::Runtime::current()));
        instance->init();
    }
    return instance;
}

void ZOVAPush::resetDefaultPush() {
    std::shared_ptr<ZOVAPush> dropped;
    {
        std::lock_guard lock(instanceMutex());
        // Taken out under the lock but released after it: if this was the last reference, the
        // destructor runs at the end of the function with the class lock free.
        dropped = std::move(sharedInstance());
    }
}

ZOVAPush::ZOVAPush(kit::Runtime& runtime)
    : runtime_(runtime), keychain_(runtime.keychain(), runtime.bundle().info().identifier) {}

ZOVAPush::~ZOVAPush() {
    if (locationManager_) locationManager_->setDelegate({});
}

void ZOVAPush::init() {
    isbackground_ = false;
    isActive_ = true;
    for (const char* name : {kit::kApplicationDidEnterBackgroundNotification, kit::kApplicationWillEnterForegroundNotification,
                             kit::kApplicationDidBecomeActiveNotification, kit::kApplicationWillResignActiveNotification}) {
        observations_.push_back(runtime_.notificationCenter().addObserver(
            name, [weak = weak_from_this()](const kit::Notification& notification) {
                // The instance holds these subscriptions itself, so a strong pointer in the
                // callback would keep it alive through its own observers.
                if (auto self = weak.lock()) self->backgroundModeChanged(notification.name);
            }));
    }
}

// --- Registration --------------------------------------------------------------------------------

void ZOVAPush::registerPushWithAppID(const std::string& appID, const std::string& appKey,
                                     const std::optional<std::string>& pn,
                                     const std::optional<kit::Json>& launchingOption,
                                     std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction) {
    registerPushWithAppID(appID, appKey, pn, defaultPushtypes(), launchingOption, std::move(pushDelegate),
                          apsForProduction);
}

void ZOVAPush::registerPushWithAppID(const std::string& appID, const std::string& appKey,
                                     const std::optional<std::string>& pn, long pushTypes,
                                     const std::optional<kit::Json>& launchingOption,
                                     std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction) {
    const auto push = defaultPush();
    push->registerPush(appID, appKey, pn, pushTypes, std::move(pushDelegate), apsForProduction);
    // Comes after registration, so the delegate and the application's identity are in place when
    // the launch message is handled. Null, a non-object and an empty object all count as no
    // message.
    if (launchingOption && launchingOption->is_object() && !launchingOption->empty()) {
        push->handleActiveMessage(*launchingOption);
    }
}

void ZOVAPush::preparePushWithAppID(const std::string& appID, const std::string& appKey,
                                    const std::optional<std::string>& pn,
                                    const std::optional<kit::Json>& launchingOption,
                                    std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction) {
    const auto push = defaultPush();
    push->preparePush(appID, appKey, pn, std::move(pushDelegate), apsForProduction);
    if (launchingOption && launchingOption->is_object() && !launchingOption->empty()) {
        push->handleActiveMessage(*launchingOption);
    }
}

long ZOVAPush::defaultPushtypes() {
    using namespace kit;
    if (systemVersion() >= 8) return kUserNotificationTypeBadge | kUserNotificationTypeAlert;
    return kUserNotificationTypeBadge | kUserNotificationTypeSound | kUserNotificationTypeAlert |
           kRemoteNotificationTypeNewsstandContentAvailability;
}

void ZOVAPush::registerPush(const std::string& appID, const std::string& appKey,
                            const std::optional<std::string>& pn, long pushTypes,
                            std::weak_ptr<ZOVAPushDelegate> pushDelegate, bool apsForProduction) {
    preparePush(appID, appKey, pn, std::move(pushDelegate), apsForProduction);
    requestTokenWithtypes(pushTypes);
}

void ZOVAPush::preparePush(const std::string& appID, const std::string& appKey,
                           const std::optional<std::string>& pn, std::weak_ptr<ZOVAPushDelegate> pushDelegate,
                           bool apsForProduction) {
    {
        // The fields are stored first because requestDeviceInfo reads appID_ and pn_ back. The
        // lock ends before that call, which takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        appID_ = appID;
        appKey_ = appKey;
        pn_ = pn;
        delegate_ = std::move(pushDelegate);
        isProduction_ = apsForProduction;
    }
    requestDeviceInfo();
    {
        std::lock_guard lock(mutex_);
        // A new preparation starts with fresh groups. Work that already holds the former ones
        // through a snapshot keeps waiting on those, and its count does not mix with the new one.
        devidGroup_ = std::make_shared<DispatchGroup>();
        locationGroup_ = std::make_shared<DispatchGroup>();
    }
    requestDeviceId();
    handleAlive();
}

void ZOVAPush::requestTokenWithtypes(long types) {
    if (types < 0) return;
    if (!kit::RemoteNotifications::exists()) {
        kit::Log::line("push: remote notifications are not available");
        return;
    }
    const int granted = static_cast<int>(types);
    // From version 8 on, the alert types and the remote registration are two separate calls, made
    // on the main queue; before that, a single call carries the types.
    if (systemVersion() >= 8) {
        runtime_.mainQueue().async([granted] {
            // Asked again because this block runs later than the check made above.
            if (!kit::RemoteNotifications::exists()) return;
            auto& notifications = kit::RemoteNotifications::shared();
            notifications.registerUserNotificationSettings({granted});
            notifications.registerForRemoteNotifications();
        });
    } else {
        kit::RemoteNotifications::shared().registerForRemoteNotificationTypes(granted);
    }
}

void ZOVAPush::requestDeviceInfo() {
    PushDeviceInfo::Fields fields;
    {
        // The lock is held just to copy the stored fields and again to put the finished record in
        // place, so the platform reads between the two do not hold up other threads.
        std::lock_guard lock(mutex_);
        fields.appid = appID_.value_or("");
        fields.pn = pn_;
    }
    fields.appver = runtime_.bundle().info().shortVersion;
    fields.devtmodel = runtime_.device().machine();
    fields.osver = runtime_.device().systemVersion();
    fields.ip = getIPAddress();
    PushDeviceInfo info(std::move(fields));
    std::lock_guard lock(mutex_);
    // Replaces the whole record, so a location held by the former one goes with it until another
    // fix is stored.
    info_ = std::move(info);
}

std::optional<std::string> ZOVAPush::getIPAddress() const { return kit::NetworkInterfaces::primaryIPv4Address(); }

bool ZOVAPush::pushNotificationsEnabled() const {
    if (!kit::RemoteNotifications::exists()) return false;
    const auto& notifications = kit::RemoteNotifications::shared();
    const int types = systemVersion() >= 8 ? notifications.currentUserNotificationSettings().types
                                           : notifications.enabledRemoteNotificationTypes();
    // The types are a bit mask: 5, badge and alert, gives true, while a mask without the alert bit
    // gives false even if other types are allowed.
    return (types & kit::kUserNotificationTypeAlert) != 0;
}

// --- Application state ---------------------------------------------------------------------------

void ZOVAPush::backgroundModeChanged(const std::string& notificationName) {
    // The two flags change on different notifications and are not opposites. Leaving the
    // application clears isActive_ and then sets isbackground_; on return isbackground_ is cleared
    // first and isActive_ set later. In between both are false, the state in which an incoming
    // payload also counts as opened.
    if (notificationName == kit::kApplicationDidEnterBackgroundNotification) {
        isbackground_ = true;
    } else if (notificationName == kit::kApplicationWillEnterForegroundNotification) {
        isbackground_ = false;
        handleAlive();
    } else if (notificationName == kit::kApplicationDidBecomeActiveNotification) {
        isActive_ = true;
    } else if (notificationName == kit::kApplicationWillResignActiveNotification) {
        isActive_ = false;
    }
}

// --- The location step ---------------------------------------------------------------------------

void ZOVAPush::requestLocation() {
    // This exit comes before the group is entered, so there is nothing to leave.
    if (!kit::LocationAuthorization::locationServicesEnabled()) {
        raiseErrorWithCode(kErrorLocationUnavailable, "定位信息不可用");
        return;
    }
    std::shared_ptr<DispatchGroup> group;
    {
        std::lock_guard lock(mutex_);
        // The group must exist by now; preparePush makes it. The pointer is copied under the lock
        // and used outside it.
        group = locationGroup_;
    }
    group->enter();
    // Remembers the group that was entered, so that the matching leave reaches it even if
    // preparePush has since put another one in locationGroup_.
    locationWait_ = group;
    locationManager_ = kit::LocationService::create();
    if (systemVersion() >= 8) kit::LocationAuthorization::requestWhenInUseAuthorization();
    // The user's answer to the request above may come later, so an undecided status is let through
    // and just a denial stops here. The group is then left at once, or requests waiting on it
    // would stay parked.
    if (kit::LocationAuthorization::authorizationStatus() == kit::LocationAuthorization::Status::Denied) {
        raiseErrorWithCode(kErrorLocationUnavailable, "定位信息不可用");
        endLocationWait();
        return;
    }
    // The delegate is set before the service starts, so an early fix or failure has somewhere to
    // go.
    locationManager_->setDelegate(weak_from_this());
    locationManager_->startUserLocationService();
}

void ZOVAPush::locationServiceDidUpdate(kit::LocationService& service, const kit::UserLocation& location) {
    (void)service;
    // One fix is enough: the service is stopped before the position is stored.
    dropLocationManager();
    {
        std::lock_guard lock(mutex_);
        // Keeps the first position if the record already has one.
        if (info_ && !info_->hasLocation()) info_->setLocation(location.coordinate.latitude, location.coordinate.longitude);
        // Set before endLocationWait, since leaving the group can release tasks on another thread
        // that read this flag and the location.
        loacationReady_ = true;
    }
    endLocationWait();
}

void ZOVAPush::locationServiceDidFail(kit::LocationService& service, const kit::LocationError& error) {
    (void)service;
    {
        std::lock_guard lock(mutex_);
        // Set on a failure as well: the flag tells that the service has answered, not that a
        // position is known.
        loacationReady_ = true;
    }
    dropLocationManager();
    // Other failures raise nothing, and the waiting requests go on without a position. When the
    // error is raised, its observers and the delegate are called before the group is left.
    if (error.code == kLocationErrorDenied) raiseErrorWithCode(kErrorLocationFailed, "位置信息获取失败");
    endLocationWait();
}

void ZOVAPush::endLocationWait() {
    // Leaves the group once per entry, however many fixes or failures follow.
    if (auto group = std::exchange(locationWait_, nullptr)) group->leave();
}

void ZOVAPush::dropLocationManager() {
    // Emptying the member first makes a second call return at the next line.
    auto manager = std::exchange(locationManager_, nullptr);
    if (!manager) return;
    // Cleared before the stop, so that stopping the service cannot call back into this object.
    manager->setDelegate({});
    manager->stopUserLocationService();
    // The service is delivering this very callback: let it go once the callback is over.
    runtime_.mainLoop().post([manager = std::move(manager)] {});
}

// --- Errors --------------------------------------------------------------------------------------

void ZOVAPush::raiseErrorWithCode(long code, const std::optional<std::string>& message) {
    // The three raising calls form a chain: this one adds the client's own domain and a default
    // text, the next builds the PushError without a transport error, and raiseError delivers it. A
    // transport failure can enter at raiseError with its original attached.
    raiseErrorWithDOmain(ZOVAPushErrorDomain, code, message.value_or("unknowError"));
}

void ZOVAPush::raiseErrorWithDOmain(const std::string& domain, long code, const std::string& message) {
    raiseError(PushError{domain, code, message, std::nullopt});
}

void ZOVAPush::raiseError(const PushError& error) {
    // Observers get the JSON form first; the delegate then gets the error itself, including any
    // transport error that the JSON lacks.
    postNotification(ZOVAPushDidRaiseErrorNotification, {{"error", error.toJson()}});
    if (auto target = delegate()) target->pushOnError(error);
}

// --- Shared helpers ------------------------------------------------------------------------------

std::optional<std::string> ZOVAPush::deviceID() const {
    std::lock_guard lock(mutex_);
    return deviceID_;
}

bool ZOVAPush::binduser() const {
    std::lock_guard lock(mutex_);
    return binduser_;
}

std::optional<std::string> ZOVAPush::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::optional<std::string> ZOVAPush::userid() const {
    std::lock_guard lock(mutex_);
    return userid_;
}

std::optional<PushDeviceInfo> ZOVAPush::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

bool ZOVAPush::loacationReady() const {
    std::lock_guard lock(mutex_);
    return loacationReady_;
}

ZOVAPush::Snapshot ZOVAPush::snapshot() const {
    std::lock_guard lock(mutex_);
    // The values are matched to Snapshot by position, so this list must follow the order of its
    // declarations. Swapping isProduction_ and binduser_, both bool, would compile and silently
    // exchange them.
    return Snapshot{appID_, appKey_, deviceID_,      userid_,        pn_,          token_,
                    info_,  isProduction_, binduser_, loacationReady_, devidGroup_, locationGroup_};
}

std::shared_ptr<ZOVAPushDelegate> ZOVAPush::delegate() const {
    std::lock_guard lock(mutex_);
    // Returns a strong pointer, so the delegate stays alive during the caller's use of it, and the
    // lock is free again by then: a delegate that calls token() or deviceID() would otherwise
    // block on the same mutex.
    return delegate_.lock();
}

void ZOVAPush::whenEmpty(const std::shared_ptr<DispatchGroup>& group, std::function<void(ZOVAPush&)> task) {
    // The weak pointer lets waiting work lapse when the instance is dropped; once the task starts,
    // self holds the instance until it returns.
    auto run = [weak = weak_from_this(), task = std::move(task)] {
        if (auto self = weak.lock()) task(*self);
    };
    if (group) {
        // An empty group also passes the task to the queue rather than running it here, so both
        // branches go through the global queue.
        group->notify(runtime_.globalQueue(), std::move(run));
    } else {
        runtime_.globalQueue().async(std::move(run));
    }
}

void ZOVAPush::postNotification(const char* name, kit::Json userInfo) {
    runtime_.notificationCenter().post(name, nullptr, std::move(userInfo));
}

double ZOVAPush::now() const { return runtime_.clock().secondsSince1970(); }
