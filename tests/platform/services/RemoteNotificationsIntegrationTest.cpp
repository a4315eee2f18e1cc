/*
 * Sends payloads through the sandbox's push service and checks that they reach the delegate of a
 * registered RemoteNotifications. The device must first be bound to its token on the server side;
 * after that a payload waits at the gateway until registration has started the polling. Time is
 * advanced by hand, one poll interval at a time, and the arrival is then awaited, because the
 * exchange with the gateway may end later than the clock step.
 */
#include "platform/services/RemoteNotifications.h"

#include "sandbox/PushService.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kit::RemoteNotifications;
using zova::test::SandboxFixture;

class PayloadRecorder : public kit::RemoteNotificationsDelegate {
public:
    void didReceiveRemoteNotification(const kit::Json& payload) override { payloads.push_back(payload); }
    std::vector<kit::Json> payloads;
};

// The device's side of the notification service: the sandbox's gateway holds what was sent to a
// token until the registered device polls for it.
class RemoteNotificationsGatewayTest : public ::testing::Test {
protected:
    RemoteNotificationsGatewayTest() { notifications_.setDelegate(recorder_); }

    // The push service knows a device with this device's token, as after a token bind.
    std::string bindThisDevice() {
        auto& service = sandbox_.server().pushService();
        const auto settings = sandbox_.settings()["push"];
        const auto post = [&](const std::string& path, const kit::Json& body) {
            // The body is turned into text once, because the SHA-1 passed along must be taken over
            // exactly the bytes that are sent.
            const std::string text = kit::toJsonText(body);
            return kit::parseJson(service.handle({"POST", path, sandbox::PushService::sha1Hex(text),
                                                  settings["appKey"].get<std::string>(), text})
                                      .body)
                .value_or(nullptr);
        };
        // The service hands out the device ID first; the second request then ties this device's
        // token to that ID. Payloads are addressed by the ID, while the token is what the gateway
        // knows the device by.
        const std::string id = post("push/bind/get_deviceid", {{"appid", settings["appId"]}, {"version", 1.0}})["devid"];
        const std::string token = RemoteNotifications::hexString(notifications_.deviceToken());
        post("push/bind/bind_token", {{"appid", settings["appId"]},
                                      {"version", 1.0},
                                      {"devid", id},
                                      {"token_list", {{{"type", "ios"}, {"token", token}}}}});
        return id;
    }
    void poll() { sandbox_.env().runFor(kit::toSeconds(notifications_.configuration().pollInterval)); }

    // Must stay above notifications_, whose initializer reads the sandbox's settings.
    SandboxFixture sandbox_;
    RemoteNotifications notifications_{
        RemoteNotifications::Configuration::fromSettings(sandbox_.env().runtime().settings())};
    std::shared_ptr<PayloadRecorder> recorder_ = std::make_shared<PayloadRecorder>();
};

TEST_F(RemoteNotificationsGatewayTest, PayloadsSentToTheDeviceArriveAfterRegistration) {
    // Without a gateway address there would be nothing to poll, and the empty exchange list below
    // would prove nothing.
    ASSERT_TRUE(notifications_.configuration().gatewayBase);
    const std::string id = bindThisDevice();
    auto& service = sandbox_.server().pushService();
    // A result of 1 confirms that the binding took effect before the test relies on it.
    ASSERT_EQ(service.send(id, {{"id", "m-1"}}), 1u);

    poll();  // not registered yet: nobody asks the gateway
    sandbox_.env().runUntilIdle();
    EXPECT_TRUE(service.exchanges("gateway").empty());

    // Registration is completed by the idle run; only then does advancing the clock by one
    // interval lead to a poll. The payload sent earlier was kept meanwhile and arrives now.
    notifications_.registerForRemoteNotifications();
    sandbox_.env().runUntilIdle();
    poll();
    ASSERT_TRUE(sandbox_.env().runUntil([&] { return recorder_->payloads.size() == 1; }));
    EXPECT_EQ(recorder_->payloads[0], (kit::Json{{"id", "m-1"}}));

    // Two payloads wait for the same poll. Both must arrive, in the order sent, so m-3 ends up at
    // index 2 behind m-1 and m-2.
    service.send(id, {{"id", "m-2"}});
    service.send(id, {{"id", "m-3"}});
    poll();
    ASSERT_TRUE(sandbox_.env().runUntil([&] { return recorder_->payloads.size() == 3; }));
    EXPECT_EQ(recorder_->payloads[2]["id"], "m-3");
}

}  // namespace
