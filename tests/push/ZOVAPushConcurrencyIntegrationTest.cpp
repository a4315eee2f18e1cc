#include "tests/push/PushClientFixture.h"

#include "platform/core/Text.h"
#include "platform/services/ApplicationNotifications.h"

#include <set>

namespace {

using zova::test::PushClientTest;

class ZOVAPushConcurrencyTest : public PushClientTest {};

// Everything at once: messages, a bind, a token and returns to the foreground while the first fetch
// is outstanding; then their requests go out together and their replies, half of them refused,
// are handled side by side on the delegate queue.
TEST_F(ZOVAPushConcurrencyTest, RequestsAndRepliesSideBySideKeepTheClientWhole) {
    constexpr int kMessages = 12;
    constexpr int kRefused = kMessages / 2;
    for (int i = 0; i < kRefused; ++i) {
        service().scriptReply("msg_report", {200, R"({"msgcode":9,"msgdesc":"refused"})"});
    }

    registerClient();
    ZOVAPush::registerDeviceToken(token());
    ZOVAPush::bindAlias("X");
    for (int i = 0; i < kMessages; ++i) {
        ZOVAPush::handleRemoteNotification({{"id", kit::format("m-%d", i)}});
        if (i % 4 == 0) runtime().notificationCenter().post(kit::kApplicationWillEnterForegroundNotification);
    }

    ASSERT_TRUE(waitForRequests("msg_report", kMessages)) << requests("msg_report").size();
    ASSERT_TRUE(waitForRequests("bind_token"));
    ASSERT_TRUE(waitForRequests("bind_alias"));
    ASSERT_TRUE(waitFor([&] { return delegate_->errors().size() == kRefused; }));
    ASSERT_TRUE(waitFor([&] { return keychain_.data(kZOVAPushtoken).has_value(); }));
    settle();

    for (const auto& error : delegate_->errors()) EXPECT_EQ(error.code, 9);
    EXPECT_EQ(notifications_.userInfos(ZOVAPushDidRaiseErrorNotification).size(), static_cast<std::size_t>(kRefused));
    EXPECT_EQ(delegate_->messages().size(), static_cast<std::size_t>(kMessages));
    const std::string id = requests("get_deviceid").at(0).reply["devid"];
    for (const auto& report : requests("msg_report")) EXPECT_EQ(report.request["devid"], id);
    EXPECT_EQ(ZOVAPush::defaultPush()->deviceID(), id);
}

// Registration and hand-ins on the main thread while binds are asked for from other threads.
TEST_F(ZOVAPushConcurrencyTest, BindsAskedForFromManyThreadsAreSentOneAtATime) {
    storeIssuedDeviceId();
    registerClient();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] { ZOVAPush::bindAlias(kit::format("alias-%d", t)); });
    }
    for (auto& thread : threads) thread.join();

    for (std::size_t sent = 1; sent <= 4; ++sent) {
        ASSERT_TRUE(waitForRequests("bind_alias", sent));
        ASSERT_TRUE(waitFor([&] { return !keychain_.text(kZOVAPushAliasBindFlag); }));
        settle();
        EXPECT_EQ(started("bind_alias"), sent);
        env().runFor(1);
    }
    std::set<std::string> aliases;
    for (const auto& bind : requests("bind_alias")) aliases.insert(bind.request["alias"].get<std::string>());
    EXPECT_EQ(aliases.size(), 4u);
}

}  // namespace
