/*
 * Supplies the push tests with a base class and with recorders for delegate calls, console lines
 * and notifications. The recorders lock on each write and hand out copies, because entries may
 * arrive from other threads while the test reads. A test registers the client, waits through the
 * loop for a request or a state, then looks at the recorders, the keychain or the service's
 * exchanges. The client is a shared default instance, so the fixture resets it when a test ends.
 */
#pragma once

// The push client against the sandbox's push service over loopback, under the manual clock.

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "push/PushKeychain.h"
#include "push/ZOVAPush.h"
#include "sandbox/PushService.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zova::test {

// The application's side of the push client: records messages and errors, from any thread.
class RecordingPushDelegate : public ZOVAPushDelegate {
public:
    // Both lists grow under one lock, so the thread at an index is the one that delivered the
    // message at the same index.
    void pushDidReceivedMessage(const std::shared_ptr<ZOVAPushMessage>& message) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
        messageThreads_.push_back(std::this_thread::get_id());
    }
    void pushOnError(const PushError& error) override {
        std::lock_guard lock(mutex_);
        errors_.push_back(error);
    }

    std::vector<std::shared_ptr<ZOVAPushMessage>> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::thread::id> messageThreads() const {
        std::lock_guard lock(mutex_);
        return messageThreads_;
    }
    std::vector<PushError> errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    bool hasError(long code) const {
        // errors() locks and returns a copy, so the search runs without the lock. Holding the
        // mutex here while calling it would deadlock, since std::mutex is not recursive.
        const auto all = errors();
        return std::any_of(all.begin(), all.end(), [code](const PushError& e) { return e.code == code; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ZOVAPushMessage>> messages_;
    std::vector<std::thread::id> messageThreads_;
    std::vector<PushError> errors_;
};

// Console lines written while it lives.
class LogCapture {
public:
    // Takes the place of the current sink, which gets no lines in the meantime, and keeps it for
    // the destructor to put back. Captures that overlap must therefore end in the reverse order of
    // their making.
    LogCapture() {
        previous_ = kit::Log::setSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { kit::Log::setSink(std::move(previous_)); }
    // The installed sink captures this object's address, so a copy would receive no lines of its
    // own and would also put the old sink back a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Compares whole lines, so a caller has to pass the exact text and not a part of it.
    std::size_t count(std::string_view line) const {
        const auto all = lines();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
    }

private:
    kit::Log::Sink previous_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Notifications of the push client, as posted.
class NotificationRecorder {
public:
    explicit NotificationRecorder(kit::NotificationCenter& center) {
        for (const char* name : {ZOVAPushDidReceiveMessageNotification, ZOVAPushDidRaiseErrorNotification,
                                 ZOVAPushDidBindDeviceIdNotification, ZOVAPushDidBindTokenNotification}) {
            subscriptions_.push_back(center.addObserver(name, [this](const kit::Notification& notification) {
                std::lock_guard lock(mutex_);
                posted_.push_back(notification);
            }));
        }
    }
    // Returns the matches in the order they were posted. A name that the constructor did not
    // subscribe to gives an empty list.
    std::vector<kit::Json> userInfos(std::string_view name) const {
        std::lock_guard lock(mutex_);
        std::vector<kit::Json> infos;
        for (const auto& notification : posted_) {
            if (notification.name == name) infos.push_back(notification.userInfo);
        }
        return infos;
    }

private:
    mutable std::mutex mutex_;
    std::vector<kit::Notification> posted_;
    // Declared last and so destroyed first, ahead of the list and the mutex that the observers
    // use.
    std::vector<kit::Subscription> subscriptions_;
};

class PushClientTest : public ::testing::Test {
protected:
    static constexpr const char* kToken = "\x0a\xff\x00\x10\x20\x30\x40\x50";

    // Static because it is called while sandbox_ is being initialized, before there is a complete
    // fixture to work on.
    static SandboxFixture::Options optionsWith(kit::Json settingsPatch) {
        SandboxFixture::Options options;
        options.settingsPatch = std::move(settingsPatch);
        return options;
    }

    // runtime() goes through sandbox_, so sandbox_ has to stay declared ahead of keychain_ and
    // notifications_: members are built in the order of declaration.
    explicit PushClientTest(kit::Json settingsPatch = kit::Json::object())
        : sandbox_(optionsWith(std::move(settingsPatch))),
          keychain_(runtime().keychain(), runtime().bundle().info().identifier),
          notifications_(runtime().notificationCenter()) {}

    // Drops the client first, then waits for work still on the global queue. Both happen in the
    // destructor body, while the delegate, keychain and sandbox that such work may use still
    // exist.
    ~PushClientTest() override {
        ZOVAPush::resetDefaultPush();
        runtime().globalQueue().waitIdle();
    }

    kit::Runtime& runtime() { return sandbox_.env().runtime(); }
    TestRuntime& env() { return sandbox_.env(); }
    sandbox::PushService& service() { return sandbox_.server().pushService(); }
    std::string appId() const { return sandbox_.settings()["push"]["appId"]; }
    std::string appKey() const { return sandbox_.settings()["push"]["appKey"]; }
    // The length is given because the third byte is zero: a string built from the pointer alone
    // would end after two bytes.
    std::string token() const { return std::string(kToken, 8); }

    void registerClient(const std::optional<kit::Json>& launchOptions = std::nullopt,
                        const std::optional<std::string>& key = std::nullopt) {
        ZOVAPush::registerPushWithAppID(appId(), key.value_or(appKey()), std::nullopt, launchOptions, delegate_, true);
    }

    // A device id that the service issued at an earlier launch, kept in the keychain.
    std::string storeIssuedDeviceId(bool bindUser = true) {
        // Written to text once and used both as the body and for the digest, which has to be taken
        // over exactly the same characters.
        const std::string body = kit::toJsonText({{"appid", appId()}, {"version", 1.0}, {"info", kit::Json::object()}});
        const auto reply = service().handle({"POST", "push/bind/get_deviceid",
                                             sandbox::PushService::sha1Hex(body), appKey(), body});
        // A reply that cannot be parsed, or has no devid, becomes an empty id here and fails the
        // check below.
        const std::string id = kit::parseJson(reply.body).value_or(kit::Json::object()).value("devid", "");
        EXPECT_FALSE(id.empty());
        keychain_.setText(kZOVAPushdeviceID, id);
        keychain_.setText(kZOVAPushShouldBindUserKey, bindUser ? "1" : "0");
        return id;
    }

    bool waitFor(const std::function<bool()>& done) { return env().runUntil(done); }
    // Waits for the service to have received `count` requests to `endpoint`.
    bool waitForRequests(std::string_view endpoint, std::size_t count = 1) {
        // Accepts more than the number asked for; a test that needs an exact number compares
        // started() instead.
        return waitFor([&] { return service().exchanges(endpoint).size() >= count; });
    }
    std::vector<sandbox::PushService::Exchange> requests(std::string_view endpoint) {
        return service().exchanges(endpoint);
    }
    // Lets every decided step of the client reach the point of sending: afterwards the console
    // shows every request it has started.
    void settle() {
        // The loop runs first because its steps can put work on the global queue, which is then
        // waited for.
        env().runUntilIdle();
        runtime().globalQueue().waitIdle();
    }
    std::size_t started(std::string_view endpoint) const {
        // Counts console lines and not the service's exchanges, so requests that never reach the
        // service are included.
        return log_.count("push: sending " + std::string(endpoint));
    }
    // Moves the clock without running the loop, so a test follows it with a call that does.
    void advance(double seconds) { env().clock().advance(kit::seconds(seconds)); }
    double now() { return env().clock().secondsSince1970(); }

    // Declared before the sandbox, so it captures lines from the sandbox's construction through to
    // its destruction.
    LogCapture log_;
    SandboxFixture sandbox_;
    PushKeychain keychain_;
    NotificationRecorder notifications_;
    std::shared_ptr<RecordingPushDelegate> delegate_ = std::make_shared<RecordingPushDelegate>();
};

}  // namespace zova::test
