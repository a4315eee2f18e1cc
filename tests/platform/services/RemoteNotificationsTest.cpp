/*
 * Exercises registration, token, granted types and payload delivery of RemoteNotifications without
 * a server: payloads are handed in through deliverRemoteNotification. State that can be queried
 * changes inside the call, whereas the delegate hears of it only when the loop runs. That is why
 * the tests look once before and once after runUntilIdle. The recorder keeps what it is told in
 * three lists, one for each kind of callback.
 */
#include "platform/services/RemoteNotifications.h"

#include "platform/core/Runtime.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kit::RemoteNotifications;
using zova::test::RuntimeTest;

class NotificationsRecorder : public kit::RemoteNotificationsDelegate {
public:
    void didRegisterUserNotificationSettings(const kit::UserNotificationSettings& settings) override {
        settings_.push_back(settings);
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override {
        tokens_.push_back(token);
    }
    void didReceiveRemoteNotification(const kit::Json& payload) override { payloads_.push_back(payload); }

    std::vector<kit::UserNotificationSettings> settings_;
    std::vector<std::string> tokens_;
    std::vector<kit::Json> payloads_;
};

class RemoteNotificationsTest : public RuntimeTest {
protected:
    RemoteNotificationsTest() { notifications_.setDelegate(delegate_); }

    // A default configuration is used, so the tests do not depend on any push settings.
    RemoteNotifications notifications_{RemoteNotifications::Configuration{}};
    std::shared_ptr<NotificationsRecorder> delegate_ = std::make_shared<NotificationsRecorder>();
};

TEST_F(RemoteNotificationsTest, TheTokenReachesTheDelegateLaterOnTheMainThread) {
    notifications_.registerForRemoteNotifications();
    EXPECT_TRUE(delegate_->tokens_.empty());
    env_.runUntilIdle();
    ASSERT_EQ(delegate_->tokens_.size(), 1u);
    EXPECT_EQ(delegate_->tokens_[0], notifications_.deviceToken());
    EXPECT_TRUE(notifications_.isRegisteredForRemoteNotifications());
}

TEST_F(RemoteNotificationsTest, TheTokenIsDerivedFromTheApplicationAndTheDevice) {
    const auto& runtime = env_.runtime();
    const auto token = notifications_.deviceToken();
    // The token is 32 raw bytes, held in a string that is not meant to be readable. Its
    // hexadecimal form has two digits for each byte, hence the 64 below.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token, RemoteNotifications::deviceToken(runtime.bundle().info().identifier,
                                                      runtime.device().identifierForVendor()));
    // Changing either input alone must change the token; otherwise two devices, or two apps on one
    // device, would share one.
    EXPECT_NE(token, RemoteNotifications::deviceToken(runtime.bundle().info().identifier, "another device"));
    EXPECT_NE(token, RemoteNotifications::deviceToken("another.app", runtime.device().identifierForVendor()));
    EXPECT_EQ(RemoteNotifications::hexString(token).size(), 64u);
}

TEST_F(RemoteNotificationsTest, RequestedSettingsAreGrantedAndAnnounced) {
    EXPECT_EQ(notifications_.currentUserNotificationSettings().types, 0);
    notifications_.registerUserNotificationSettings({kit::kUserNotificationTypeBadge | kit::kUserNotificationTypeAlert});
    // The two flags add up to 5, the bits 1 and 4. The new value can be read before the loop runs,
    // while the announcement to the delegate is still pending.
    EXPECT_EQ(notifications_.currentUserNotificationSettings().types, 5);
    env_.runUntilIdle();
    ASSERT_EQ(delegate_->settings_.size(), 1u);
    EXPECT_EQ(delegate_->settings_[0].types, 5);
}

TEST_F(RemoteNotificationsTest, TheOlderRegistrationGrantsTheTypesItNames) {
    EXPECT_EQ(notifications_.enabledRemoteNotificationTypes(), 0);
    // 15 sets the four lowest bits. The older query returns them unchanged, but the user
    // notification settings take over only the lower three, 15 & 7 = 7. The call also registers
    // for the token, so one token arrives.
    notifications_.registerForRemoteNotificationTypes(15);
    env_.runUntilIdle();
    EXPECT_EQ(notifications_.enabledRemoteNotificationTypes(), 15);
    EXPECT_EQ(notifications_.currentUserNotificationSettings().types, 7);
    EXPECT_EQ(delegate_->tokens_.size(), 1u);
}

TEST_F(RemoteNotificationsTest, PayloadsReachTheDelegateOnlyWhileRegistered) {
    // A payload that comes before registration is dropped, not kept: after registering, the list
    // holds m1 alone.
    notifications_.deliverRemoteNotification({{"id", "early"}});
    env_.runUntilIdle();
    EXPECT_TRUE(delegate_->payloads_.empty());

    notifications_.registerForRemoteNotifications();
    env_.runUntilIdle();
    notifications_.deliverRemoteNotification({{"id", "m1"}});
    EXPECT_TRUE(delegate_->payloads_.empty()) << "delivered later, not inside the call";
    env_.runUntilIdle();
    ASSERT_EQ(delegate_->payloads_.size(), 1u);
    EXPECT_EQ(delegate_->payloads_[0]["id"], "m1");

    // Unregistering takes effect at once, so the payload delivered right after it is lost even
    // though the loop has not run in between.
    notifications_.unregisterForRemoteNotifications();
    notifications_.deliverRemoteNotification({{"id", "late"}});
    env_.runUntilIdle();
    EXPECT_EQ(delegate_->payloads_.size(), 1u);
}

}  // namespace
