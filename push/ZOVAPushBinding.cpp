// ZOVAPush: the device id, the token bind, the user-id and alias binds, and the keychain reset.

#include "push/ZOVAPush.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "push/DispatchGroup.h"
#include "push/PushBindQueue.h"
#include "push/PushReply.h"

namespace {

// The bind sends this as the token's type, chosen by the build: "ios" for production, "ios-dev"
// otherwise.
std::string tokenType(bool isProduction) { return isProduction ? "ios" : "ios-dev"; }

// Treats an absent text and an empty one alike, which lets the bind code take either as a request
// to clear a value.
bool hasLength(const std::optional<std::string>& text) { return text && !text->empty(); }

// The keychain items and wire names of one kind of bind.
struct BindItems {
    // The first three are used for the request: the label of the bind queue, the path given to
    // bindAddress and the body key that carries the value. The last three are keychain keys: the
    // value last accepted, the time of that bind and the mark of an unfinished one.
    const char* queueLabel;
    const char* path;
    const char* field;
    const char* value;
    const char* time;
    const char* flag;
};

// Both kinds of bind run through the same functions, so these two tables hold nearly all that
// differs between them.
constexpr BindItems kUserIdItems{"ZOVAPushBindUserIDQueue", "bind_user", "userid",
                                 kZOVAPushuserid, kZOVAPushlastBindUserId, kZOVAPushUseridBindFlag};
constexpr BindItems kAliasItems{"ZOVAPushBindAliasQueue", "bind_alias", "alias",
                                kZOVAPushalias, kZOVAPushlastBindAlias, kZOVAPushAliasBindFlag};

}  // namespace

// Builds its own keychain wrapper from the bundle identifier. Members of a live instance, such as
// deviceID_ and token_, keep their values.
void ZOVAPush::resetPush() {
    // The reset touches the keychain only, so it needs no instance.
    kit::Runtime& runtime = kit::Runtime::current();
    PushKeychain keychain(runtime.keychain(), runtime.bundle().info().identifier);
    for (const char* item : kZOVAPushItems) keychain.remove(item);
}

// --- Device id -----------------------------------------------------------------------------------

void ZOVAPush::requestDeviceId() {
    // Both items are read before resetPush below can remove them.
    const auto storedId = keychain_.text(kZOVAPushdeviceID);
    const auto shouldBindUser = keychain_.text(kZOVAPushShouldBindUserKey);
    {
        std::lock_guard lock(mutex_);
        binduser_ = shouldBindUser && kit::boolValue(*shouldBindUser);
    }
    // A stored id ends the work here. devidGroup is not entered, so steps that wait on it are not
    // held up by this call.
    if (storedId) {
        postNotification(ZOVAPushDidBindDeviceIdNotification, {{"devid", *storedId}});
        std::lock_guard lock(mutex_);
        deviceID_ = storedId;
        return;
    }

    resetPush();
    const auto state = snapshot();
    // Entered before anything is requested, so token, user-id and alias binds that find no device
    // id wait until the reply handler leaves the group.
    state.devidGroup->enter();
    if (!state.loacationReady) requestLocation();
    whenEmpty(state.locationGroup, [wait = state.devidGroup](ZOVAPush& self) {
        // State is read again because the location, and with it info, may have arrived during the
        // wait.
        const auto current = self.snapshot();
        kit::Json body = self.commonBody(current);
        body["info"] = current.info ? current.info->toJson() : kit::Json::object();
        self.requestWithParam(body, self.bindAddress("get_deviceid"),
                              [weak = self.weak_from_this(), wait](const std::optional<kit::Json>& reply,
                                                                   const std::optional<PushError>&) {
                                  if (auto self = weak.lock()) self->deviceIdReceived(reply);
                                  // Leaving comes after deviceIdReceived, so waiting steps find
                                  // the new id. It also happens when the request failed, which is
                                  // why those steps check deviceID again before they send.
                                  wait->leave();
                              });
    });
}

// Memory is updated first, then the keychain, then observers are told, so an observer that asks
// for the id finds it. The mutex is released before the notification is posted. A reply without an
// id still updates the user-bind switch but leaves the known id alone.
void ZOVAPush::deviceIdReceived(const std::optional<kit::Json>& reply) {
    if (!reply) return;  // the transport has raised its errors
    if (handleErrorOfResData(reply)) return;
    const PushReply fields(*reply);
    const auto id = fields.devid();
    {
        std::lock_guard lock(mutex_);
        if (id) deviceID_ = id;
        binduser_ = fields.binduser();
    }
    if (id) keychain_.setText(kZOVAPushdeviceID, id);
    keychain_.setText(kZOVAPushShouldBindUserKey, fields.binduserText());
    if (id) postNotification(ZOVAPushDidBindDeviceIdNotification, {{"deviceId", *id}});
}

// The completion goes through the main queue even when the id is already known. It receives
// nullopt if the id request ended without an id or the client is gone.
void ZOVAPush::requestDeviceIdWithCompeletion(DeviceIdCompletion completion) {
    if (!completion) return;
    const auto push = defaultPush();
    const auto state = push->snapshot();
    auto group = std::make_shared<DispatchGroup>();
    // The private group is held only while the id is missing; the notify on devidGroup passes the
    // end of that wait on to it.
    if (!state.deviceID && state.devidGroup) {
        group->enter();
        state.devidGroup->notify(push->runtime_.globalQueue(), [group] { group->leave(); });
    }
    group->notify(push->runtime_.mainQueue(), [weak = std::weak_ptr<ZOVAPush>(push), completion] {
        auto self = weak.lock();
        completion(self ? self->deviceID() : std::nullopt);
    });
}

// --- Token ---------------------------------------------------------------------------------------

void ZOVAPush::registerDeviceToken(const std::string& token) { defaultPush()->registerToken(token); }

void ZOVAPush::registerToken(const std::string& token) {
    const auto storedToken = keychain_.data(kZOVAPushtoken);
    const double bindTime = keychain_.time(kZOVAPushbindTokenTime);
    const double current = now();
    {
        // The token must be in place before bindToken, because sendTokenBind takes it from a
        // snapshot and not from an argument.
        std::lock_guard lock(mutex_);
        token_ = token;
    }
    // A bind is skipped only if the same token was accepted less than kTokenBindInterval ago. At
    // exactly that interval, or with a changed token, it is sent again.
    if (current - bindTime < kTokenBindInterval && storedToken == token) {
        postNotification(ZOVAPushDidBindTokenNotification, {{"token", hexString(token)}});
        return;
    }
    bindToken();
}

// Joins up to two waits, for the location and for the device id, into one group. A value that is
// already there adds no wait.
void ZOVAPush::bindToken() {
    const auto state = snapshot();
    auto group = std::make_shared<DispatchGroup>();
    if (!state.loacationReady && state.locationGroup) {
        group->enter();
        state.locationGroup->notify(runtime_.globalQueue(), [group] { group->leave(); });
    }
    if (!state.deviceID && state.devidGroup) {
        group->enter();
        state.devidGroup->notify(runtime_.globalQueue(), [group] { group->leave(); });
    }
    whenEmpty(group, [](ZOVAPush& self) { self.sendTokenBind(); });
}

void ZOVAPush::sendTokenBind() {
    const auto state = snapshot();
    // The waits can end without a result, so each part is checked here. Returning early records
    // nothing, and the next registerToken tries again.
    if (!state.deviceID || !state.appID || !state.info || !state.token) return;
    kit::Json body = commonBody(state);
    body["devid"] = *state.deviceID;
    body["enablepush"] = pushNotificationsEnabled();
    body["info"] = state.info->toJson();
    // The list holds one object, with the token's raw bytes written as hex text.
    body["token_list"] = kit::Json::array({{{"type", tokenType(state.isProduction)}, {"token", hexString(*state.token)}}});
    requestWithParam(body, bindAddress("bind_token"),
                     [weak = weak_from_this(), sent = *state.token](const std::optional<kit::Json>& reply,
                                                                   const std::optional<PushError>&) {
                         auto self = weak.lock();
                         // Only a bind the service accepted counts: anything else is tried again
                         // at the next hand-in of the token.
                         if (!self || !reply || self->handleErrorOfResData(reply)) return;
                         self->keychain_.setData(kZOVAPushtoken, sent);
                         self->keychain_.setTime(kZOVAPushbindTokenTime, self->now());
                         self->postNotification(ZOVAPushDidBindTokenNotification, {{"token", hexString(sent)}});
                     });
}

// --- User id and alias ---------------------------------------------------------------------------

void ZOVAPush::bindUserId(const std::optional<std::string>& userId) {
    defaultPush()->scheduleBind(BindKind::UserId, userId);
}

void ZOVAPush::bindAlias(const std::optional<std::string>& alias) {
    defaultPush()->scheduleBind(BindKind::Alias, alias);
}

void ZOVAPush::scheduleBind(BindKind kind, std::optional<std::string> value) {
    PushBindQueue* queue = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Each kind has its own queue, made on first use under the mutex. A filled slot is not
        // replaced here, so the raw pointer stays usable after the lock is released.
        auto& slot = kind == BindKind::UserId ? bindUserIdQueue_ : bindAliasQueue_;
        if (!slot) {
            const auto& items = kind == BindKind::UserId ? kUserIdItems : kAliasItems;
            slot = std::make_unique<PushBindQueue>(items.queueLabel, runtime_.globalQueue(), runtime_.mainLoop());
        }
        queue = slot.get();
    }
    // The step holds the client weakly, since the client owns the queue and a strong capture would
    // keep both alive.
    queue->async([weak = weak_from_this(), kind, value = std::move(value)]() -> PushBindQueue::Finished {
        auto self = weak.lock();
        return self ? self->bindStep(kind, value) : nullptr;
    });
}

// Decides whether a bind is due and starts it. A null result means there is nothing to wait for;
// otherwise the returned flag turns true when sendBind gives up or its reply has been handled.
std::shared_ptr<std::atomic<bool>> ZOVAPush::bindStep(BindKind kind, const std::optional<std::string>& value) {
    const auto& items = kind == BindKind::UserId ? kUserIdItems : kAliasItems;
    // User-id binds depend on the switch received with the device id; alias binds do not.
    if (kind == BindKind::UserId && !binduser()) return nullptr;

    const auto flag = keychain_.text(items.flag);
    const auto stored = keychain_.text(items.value);
    bool due = false;
    // A changed value is due at once: stored "a" against "b", or stored "a" against no value,
    // which is an unbind. No stored value against an empty one counts as equal and falls through
    // to the next tests.
    if ((hasLength(stored) || hasLength(value)) && stored.value_or("") != value.value_or("")) {
        due = true;
    } else if (hasLength(flag)) {
        due = true;
    } else {
        const double last = keychain_.time(items.time);
        // An unchanged value is refreshed after kKeyBindInterval; a time of zero or less counts as
        // no recorded bind.
        due = last <= 0 || now() - last >= kKeyBindInterval;
    }
    if (!due) return nullptr;

    auto bindFinished = std::make_shared<std::atomic<bool>>(false);
    const auto state = snapshot();
    auto group = std::make_shared<DispatchGroup>();
    // Only the device id is waited for here, as the body carries no location-dependent info of its
    // own.
    if (!state.deviceID && state.devidGroup) {
        group->enter();
        state.devidGroup->notify(runtime_.globalQueue(), [group] { group->leave(); });
    }
    whenEmpty(group, [kind, value, bindFinished](ZOVAPush& self) { self.sendBind(kind, value, bindFinished); });
    return bindFinished;
}

void ZOVAPush::sendBind(BindKind kind, const std::optional<std::string>& value,
                        const std::shared_ptr<std::atomic<bool>>& bindFinished) {
    const auto& items = kind == BindKind::UserId ? kUserIdItems : kAliasItems;
    const auto state = snapshot();
    if (!state.deviceID || !state.appID) {
        // The flag must be set on this path too, or the bind would look unfinished forever.
        bindFinished->store(true);
        return;
    }
    kit::Json body = commonBody(state);
    body["devid"] = *state.deviceID;
    // An empty string asks the service to clear the binding.
    body[items.field] = hasLength(value) ? *value : std::string();
    // Set before the request goes out, so a bind cut short by the end of the process is still
    // found as unfinished on the next call.
    keychain_.setText(items.flag, "yes");
    requestWithParam(
        body, bindAddress(items.path),
        [weak = weak_from_this(), kind, value, bindFinished](const std::optional<kit::Json>& reply,
                                                             const std::optional<PushError>& error) {
            if (auto self = weak.lock()) {
                const auto& items = kind == BindKind::UserId ? kUserIdItems : kAliasItems;
                // The flag goes after any completed exchange, even a refused one. A refused new
                // value stays due all the same, because the stored value was not changed.
                if (!error) self->keychain_.remove(items.flag);
                // Only a bind the service accepted is remembered; after a failed exchange the
                // flag stays set, so the same value is sent again next time.
                if (reply && !self->handleErrorOfResData(reply)) {
                    if (kind == BindKind::UserId) {
                        std::lock_guard lock(self->mutex_);
                        self->userid_ = value;
                    }
                    if (hasLength(value)) {
                        self->keychain_.setText(items.value, value);
                    } else {
                        // Removing the item after an unbind makes a repeated unbind compare as
                        // equal, so it is not sent again for that reason.
                        self->keychain_.remove(items.value);
                    }
                    self->keychain_.setTime(items.time, self->now());
                }
            }
            // Outside the client check, so the flag turns true even when the client is gone.
            bindFinished->store(true);
        });
}
