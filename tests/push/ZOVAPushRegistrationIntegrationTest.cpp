/*
 * Walks through registration: the location step, the device id fetch, the token bind that waits
 * for the id, and the keep-alive after it. A stored id skips location and fetch. Progress is read
 * from the recorded requests, the keychain and the posted notifications, and the tests wait on
 * these since replies come later than the calls. What is raised or posted during registerClient
 * itself is checked directly, without waiting. The last part varies what the location services
 * allow.
 */
#include "tests/push/PushClientFixture.h"

#include "platform/core/Text.h"

namespace {

using zova::test::PushClientTest;

const kit::Json kSandboxLocation = {{"lat", "39.908692"}, {"lon", "116.397477"}};

TEST_F(PushClientTest, AFirstRegistrationFetchesTheDeviceIdWithTheLocationThenBindsTheToken) {
    keychain_.setText(kZOVAPushuserid, "left over");  // items of an earlier device id go
    registerClient();
    ZOVAPush::registerDeviceToken(token());  // handed in while the id is being fetched

    // The bind needs the id, so once it has gone out the fetch has been answered and can be read.
    ASSERT_TRUE(waitForRequests("bind_token"));
    const auto fetch = requests("get_deviceid");
    ASSERT_EQ(fetch.size(), 1u);
    const kit::Json& info = fetch[0].request["info"];
    EXPECT_EQ(info["location"], kSandboxLocation);
    EXPECT_EQ(info["brand"], "iOS");
    EXPECT_EQ(info["appid"], appId());
    EXPECT_EQ(info["appver"], runtime().bundle().info().shortVersion);
    EXPECT_EQ(info["devtmodel"], runtime().device().machine());
    EXPECT_EQ(info["osver"], runtime().device().systemVersion());
    EXPECT_FALSE(info.contains("pn"));
    EXPECT_EQ(fetch[0].request["version"], 1.0);
    // The hash covers the body bytes exactly as sent; serialising the JSON again could change them
    // and with them the hash.
    EXPECT_EQ(fetch[0].authHash, ZOVAPush::sha1OfData(fetch[0].body));
    EXPECT_EQ(fetch[0].authorization, appKey());

    const std::string id = fetch[0].reply["devid"];
    EXPECT_EQ(keychain_.text(kZOVAPushdeviceID), id);
    EXPECT_EQ(keychain_.text(kZOVAPushShouldBindUserKey), "1");
    EXPECT_FALSE(keychain_.text(kZOVAPushuserid));
    EXPECT_EQ(notifications_.userInfos(ZOVAPushDidBindDeviceIdNotification),
              std::vector<kit::Json>{kit::Json({{"deviceId", id}})});

    const auto bind = requests("bind_token")[0].request;
    EXPECT_EQ(bind["devid"], id);
    EXPECT_EQ(bind["info"], info) << "the token is bound with the same device record";
    EXPECT_EQ(bind["token_list"], kit::Json::parse(R"([{"type":"ios","token":"0aff001020304050"}])"));
    EXPECT_EQ(bind["enablepush"], false) << "no remote-notification service here";

    ASSERT_TRUE(waitFor([&] { return !notifications_.userInfos(ZOVAPushDidBindTokenNotification).empty(); }));
    EXPECT_EQ(keychain_.data(kZOVAPushtoken), token());
    EXPECT_EQ(keychain_.time(kZOVAPushbindTokenTime), now());

    ASSERT_TRUE(waitForRequests("live_report")) << "the keep-alive follows the device id";
    EXPECT_EQ(requests("live_report")[0].request["devid"], id);
}

TEST_F(PushClientTest, AStoredDeviceIdIsUsedWithoutLocationOrFetch) {
    const std::string id = storeIssuedDeviceId(true);
    registerClient();
    // A stored id is announced under the key devid, a freshly fetched one under deviceId;
    // observers have to handle both.
    EXPECT_EQ(notifications_.userInfos(ZOVAPushDidBindDeviceIdNotification),
              std::vector<kit::Json>{kit::Json({{"devid", id}})})
        << "posted during the registration";
    const auto push = ZOVAPush::defaultPush();
    EXPECT_EQ(push->deviceID(), id);
    EXPECT_TRUE(push->binduser());

    ASSERT_TRUE(waitForRequests("live_report"));
    // Settling comes before the zero count, since a fetch that was wrongly started could still be
    // on its way.
    settle();
    EXPECT_EQ(started("get_deviceid"), 0u);
    EXPECT_FALSE(push->loacationReady());
    ASSERT_TRUE(push->info());
    EXPECT_FALSE(push->info()->hasLocation());
}

TEST_F(PushClientTest, TheTokenIsBoundOnceWithinTwoDaysAndAgainAfterOrWhenItChanges) {
    storeIssuedDeviceId();
    registerClient();
    ZOVAPush::registerDeviceToken(token());
    ASSERT_TRUE(waitFor([&] { return !notifications_.userInfos(ZOVAPushDidBindTokenNotification).empty(); }));
    const double boundAt = now();

    advance(100);
    ZOVAPush::registerDeviceToken(token());
    settle();
    EXPECT_EQ(started("bind_token"), 1u);
    const auto announced = notifications_.userInfos(ZOVAPushDidBindTokenNotification);
    ASSERT_EQ(announced.size(), 2u) << "once for the bind, once for the hand-in that needed none";
    EXPECT_EQ(announced[1], kit::Json({{"token", "0aff001020304050"}}));

    // 100 seconds have passed already, so this lands exactly on kTokenBindInterval since the bind:
    // at the limit the token is bound again.
    advance(ZOVAPush::kTokenBindInterval - 100);
    ZOVAPush::registerDeviceToken(token());
    ASSERT_TRUE(waitForRequests("bind_token", 2));
    // The second bind must be recorded before another token comes in, so that the third one can
    // only be due to the change of token.
    ASSERT_TRUE(waitFor([&] { return keychain_.time(kZOVAPushbindTokenTime) > boundAt; }));

    const std::string other("\x01\x02", 2);
    ZOVAPush::registerDeviceToken(other);
    ASSERT_TRUE(waitForRequests("bind_token", 3));
    EXPECT_EQ(requests("bind_token")[2].request["token_list"][0]["token"], "0102");
}

TEST_F(PushClientTest, RequestDeviceIdWaitsForTheOutstandingFetch) {
    registerClient();
    // The inner optional is the id handed over; the outer one stays empty until the callback has
    // run.
    std::optional<std::optional<std::string>> answered;
    bool onMainThread = false;
    ZOVAPush::requestDeviceIdWithCompeletion([&](const std::optional<std::string>& id) {
        onMainThread = runtime().isMainThread();
        answered = id;
    });
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_TRUE(onMainThread);
    ASSERT_TRUE(answered->has_value());
    EXPECT_EQ(**answered, requests("get_deviceid").at(0).reply["devid"]);
}

TEST_F(PushClientTest, LaunchOptionsReachTheDelegateTwiceAndAreNotReported) {
    storeIssuedDeviceId();
    // The platform keeps a launching payload one level down.
    const kit::Json launchOptions = {{"remoteNotification", {{"id", "m-9"}, {"custom_info", "{}"}}}};
    registerClient(launchOptions);
    const auto messages = delegate_->messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) {
        // The fields are looked up at the top level of the options, but id and custom_info sit
        // inside remoteNotification, so both read as missing. Without a message id there is
        // nothing to report.
        EXPECT_FALSE(message->messageContent());
        EXPECT_FALSE(message->messageID());
        EXPECT_EQ(message->messageInfos(), launchOptions);
    }
    ASSERT_TRUE(waitForRequests("live_report"));
    settle();
    EXPECT_EQ(started("msg_report"), 0u);
}

TEST_F(PushClientTest, NothingPersonalOrSecretIsWrittenToTheConsole) {
    registerClient();
    ZOVAPush::registerDeviceToken(token());
    ASSERT_TRUE(waitFor([&] { return !notifications_.userInfos(ZOVAPushDidBindTokenNotification).empty(); }));
    // The bind has been announced by now and needs an id, so the item exists and can be
    // dereferenced.
    const std::string id = *keychain_.text(kZOVAPushdeviceID);
    const std::vector<std::string> secrets{appKey(), id, "0aff001020304050", "39.908692", "116.397477"};
    const auto lines = log_.lines();
    // Without a single line the loops below would pass while checking nothing.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        for (const auto& secret : secrets) {
            EXPECT_FALSE(kit::contains(line, secret)) << line;
        }
    }
}

// The position of the first registration, by what the location services allow.
struct LocationCase {
    const char* name;
    kit::Json location;  // merged over the sandbox's location settings
    bool errorRaised;    // 1002, "定位信息不可用"
    // Differs from located when the services are allowed but give no position: in the noFix case
    // ready is true and located false.
    bool ready;
    bool located;
};

class PushLocationTest : public PushClientTest, public ::testing::WithParamInterface<LocationCase> {
protected:
    // GetParam already works in the constructor because googletest sets the parameter before it
    // creates the fixture, and the settings are needed that early.
    PushLocationTest() : PushClientTest({{"location", GetParam().location}}) {}
};

TEST_P(PushLocationTest, TheDeviceIdIsFetchedWithWhatTheLocationStepGot) {
    const auto& c = GetParam();
    registerClient();
    if (c.errorRaised) {
        ASSERT_EQ(delegate_->errors().size(), 1u) << "raised during the registration";
        EXPECT_EQ(delegate_->errors()[0],
                  (PushError{ZOVAPushErrorDomain, ZOVAPush::kErrorLocationUnavailable, "定位信息不可用", std::nullopt}));
    }
    // The fetch goes out in all four cases; a refused location raises an error but does not hold
    // up the registration.
    ASSERT_TRUE(waitForRequests("get_deviceid"));
    EXPECT_EQ(requests("get_deviceid")[0].request["info"].contains("location"), c.located);
    EXPECT_EQ(ZOVAPush::defaultPush()->loacationReady(), c.ready);
    if (!c.errorRaised) {
        EXPECT_TRUE(delegate_->errors().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Services, PushLocationTest,
    ::testing::Values(LocationCase{"allowed", kit::Json::object(), false, true, true},
                      LocationCase{"servicesOff", {{"servicesEnabled", false}}, true, false, false},
                      LocationCase{"denied", {{"authorization", "denied"}}, true, false, false},
                      LocationCase{"noFix", {{"latitude", nullptr}, {"longitude", nullptr}}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
