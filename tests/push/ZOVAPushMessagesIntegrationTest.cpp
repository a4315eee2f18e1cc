/*
 * Follows messages through the client: a hand-in is announced and passed to the delegate, then
 * reported to the service with op 1 for received and 2 for opened, depending on the application's
 * state. That state is driven by posting lifecycle notifications, and time by the fixture's clock.
 * The middle part tests the keep-alive, which is decided at registration and on returns to the
 * foreground from the time kept in the keychain. The last test runs the whole path, from the token
 * bind through the service's send endpoint to the delegate.
 */
#include "tests/push/PushClientFixture.h"

#include "platform/core/Text.h"
#include "platform/net/URLSession.h"
#include "platform/services/ApplicationNotifications.h"
#include "platform/services/RemoteNotifications.h"

namespace {

using zova::test::PushClientTest;

// custom_info is a string that holds JSON, not a nested object; the client hands it on as that
// text.
const kit::Json kPayload = {
    {"id", "m-1"},
    {"custom_info", R"({"type":"1","ios_content":"今晚系统维护"})"},
    {"aps", {{"alert", "系统通知"}, {"badge", 3}, {"sound", "default"}}},
};

class PushMessagesTest : public PushClientTest {
protected:
    void SetUp() override {
        deviceId_ = storeIssuedDeviceId();
        registerClient();
        // The registration's own keep-alive is awaited here, so that it does not run into a test's
        // steps and later counts start from 1.
        ASSERT_TRUE(waitForRequests("live_report"));
    }
    void post(const char* name) { runtime().notificationCenter().post(name); }
    std::vector<std::string> reportedOps() {
        std::vector<std::string> ops;
        // A report without op shows up as an empty string, so it fails the comparison instead of
        // throwing.
        for (const auto& exchange : requests("msg_report")) ops.push_back(exchange.request.value("op", ""));
        return ops;
    }

    std::string deviceId_;
};

TEST_F(PushMessagesTest, AMessageWhileActiveIsAnnouncedHandedOverAndReportedAsReceived) {
    // Taken before the hand-in because the report must carry that moment, printed with six
    // decimals, and not the time of sending.
    const double handedAt = now();
    ZOVAPush::handleRemoteNotification(kPayload);

    const auto messages = delegate_->messages();
    ASSERT_EQ(messages.size(), 1u) << "handed over before the call returns";
    EXPECT_EQ(delegate_->messageThreads()[0], std::this_thread::get_id());
    EXPECT_EQ(messages[0]->badge(), 3);
    EXPECT_EQ(messages[0]->messageContent(), kPayload["custom_info"]);
    const auto announced = notifications_.userInfos(ZOVAPushDidReceiveMessageNotification);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0]["message"]["messageID"], "m-1");

    ASSERT_TRUE(waitForRequests("msg_report"));
    settle();
    EXPECT_EQ(reportedOps(), std::vector<std::string>{"1"});
    const auto report = requests("msg_report")[0].request;
    EXPECT_EQ(report["msgid"], "m-1");
    EXPECT_EQ(report["pushtype"], "ios");
    EXPECT_EQ(report["devid"], deviceId_);
    EXPECT_EQ(report["time"], kit::format("%lf", handedAt));
    EXPECT_EQ(report["brand"], "iOS");
    EXPECT_EQ(report["osver"], runtime().device().systemVersion());
    EXPECT_FALSE(report.contains("userid"));
    EXPECT_EQ(requests("msg_report")[0].reply["msgcode"], 0);
}

TEST_F(PushMessagesTest, AMessageThatBroughtTheApplicationUpIsAlsoReportedAsOpened) {
    // Resigning active without entering the background is the in-between state in which a message
    // counts as having opened the application; the next test adds the background step and gets one
    // report.
    post(kit::kApplicationWillResignActiveNotification);
    ZOVAPush::handleRemoteNotification(kPayload);
    ASSERT_TRUE(waitForRequests("msg_report", 2));
    std::vector<std::string> ops = reportedOps();
    // The two reports may arrive in either order, so they are sorted before comparing.
    std::sort(ops.begin(), ops.end());
    EXPECT_EQ(ops, (std::vector<std::string>{"1", "2"}));
}

TEST_F(PushMessagesTest, AMessageInTheBackgroundIsReportedAsReceivedOnly) {
    post(kit::kApplicationWillResignActiveNotification);
    post(kit::kApplicationDidEnterBackgroundNotification);
    ZOVAPush::handleRemoteNotification(kPayload);
    ASSERT_TRUE(waitForRequests("msg_report"));
    settle();
    EXPECT_EQ(started("msg_report"), 1u);
    EXPECT_EQ(reportedOps(), std::vector<std::string>{"1"});
}

TEST_F(PushMessagesTest, AMessageWithoutIdIsHandedOverButNotReported) {
    kit::Json payload = kPayload;
    payload.erase("id");
    ZOVAPush::handleRemoteNotification(payload);
    EXPECT_EQ(delegate_->messages().size(), 1u);
    settle();
    EXPECT_EQ(started("msg_report"), 0u);
}

TEST_F(PushMessagesTest, AClickedMessageIsReportedAsOpenedOnly) {
    ZOVAPush::clickedMessage(ZOVAPushMessage::messageWithPayload(kPayload));
    ASSERT_TRUE(waitForRequests("msg_report"));
    EXPECT_EQ(reportedOps(), std::vector<std::string>{"2"});
    EXPECT_TRUE(delegate_->messages().empty());
    EXPECT_TRUE(notifications_.userInfos(ZOVAPushDidReceiveMessageNotification).empty());
}

// --- Keep-alive ------------------------------------------------------------------------------------

struct AliveCase {
    const char* name;
    std::optional<double> storedAgo;  // seconds before the registration; none: never
    bool sent;
};

class PushKeepAliveTest : public PushClientTest, public ::testing::WithParamInterface<AliveCase> {};

TEST_P(PushKeepAliveTest, AKeepAliveIsSentAtMostEveryTwoHours) {
    storeIssuedDeviceId();
    if (GetParam().storedAgo) keychain_.setTime(kZOVAPushaliveTime, now() - *GetParam().storedAgo);
    // The clock is read before registering, since both the report and the stored time must equal
    // the moment of the decision, not that of the reply.
    const double decidedAt = now();
    registerClient();
    settle();
    EXPECT_EQ(started("live_report"), GetParam().sent ? 1u : 0u);
    if (!GetParam().sent) return;
    ASSERT_TRUE(waitForRequests("live_report"));
    EXPECT_EQ(requests("live_report")[0].request["time"], kit::format("%lf", decidedAt));
    ASSERT_TRUE(waitFor([&] { return keychain_.time(kZOVAPushaliveTime) == decidedAt; }));
}

// The limit is inclusive: 7199 seconds after the last keep-alive nothing is sent, at 7200 one is.
INSTANTIATE_TEST_SUITE_P(Schedule, PushKeepAliveTest,
                         ::testing::Values(AliveCase{"never", std::nullopt, true},
                                           AliveCase{"justUnderTwoHours", 7199, false},
                                           AliveCase{"twoHours", 7200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushMessagesTest, EveryReturnToTheForegroundRunsTheKeepAliveStep) {
    // The accepted keep-alive's time must be stored first; without it the next step would find
    // none and send again.
    ASSERT_TRUE(waitFor([&] { return keychain_.time(kZOVAPushaliveTime) > 0; }));
    post(kit::kApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(ZOVAPush::defaultPush()->isbackground());

    advance(3600);
    post(kit::kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(ZOVAPush::defaultPush()->isbackground());
    settle();
    EXPECT_EQ(started("live_report"), 1u) << "not due yet";

    // 3600 + 3600 = 7200 seconds since the first keep-alive, which just reaches the two-hour
    // limit.
    advance(3600);
    post(kit::kApplicationWillEnterForegroundNotification);
    ASSERT_TRUE(waitForRequests("live_report", 2));
}

// --- A payload sent from outside ----------------------------------------------------------------

// The application delegate's part: hands the platform's token and payloads to the push client.
class ApplicationShell : public kit::RemoteNotificationsDelegate {
public:
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override {
        ZOVAPush::registerDeviceToken(token);
    }
    void didReceiveRemoteNotification(const kit::Json& payload) override { ZOVAPush::handleRemoteNotification(payload); }
};

TEST_F(PushClientTest, APayloadSentFromOutsideReachesTheDelegateWithItsUpdateNotice) {
    // Creating this service is what lets the client report enablepush as true; the fixture alone
    // has none.
    kit::RemoteNotifications notifications(kit::RemoteNotifications::Configuration::fromSettings(runtime().settings()));
    const auto shell = std::make_shared<ApplicationShell>();
    notifications.setDelegate(shell);

    registerClient();
    const std::string hex = kit::RemoteNotifications::hexString(notifications.deviceToken());
    // Waiting for the stored token comes first because the bind request is read with at(0), which
    // throws while none has been recorded.
    ASSERT_TRUE(waitFor([&] { return keychain_.data(kZOVAPushtoken) == notifications.deviceToken(); }));
    const auto bind = requests("bind_token").at(0).request;
    EXPECT_EQ(bind["token_list"][0]["token"], hex);
    EXPECT_EQ(bind["enablepush"], true) << "badge and alert were asked for and granted";

    // The operator sends a message to the device through the service's send endpoint.
    const std::string notice = R"({"type":"0","ios_url":"https://example.com/app","ios_content":"新版本可用"})";
    const kit::Json send = {
        {"devid", bind["devid"]},
        {"payload", {{"id", "u-7"}, {"custom_info", notice}, {"aps", {{"alert", "版本更新"}, {"badge", 1}}}}},
    };
    // The request goes through the sandbox's session with the application key, not through the
    // push client, which is only the receiver.
    kit::HttpRequest request;
    request.method = kit::HttpRequest::Method::Post;
    request.url = sandbox_.settings()["api"]["httpsBase"].get<std::string>() + "push/send";
    request.headers = {{"Authorization", appKey()}};
    request.body = kit::HttpRequest::DataBody{"application/json", kit::toJsonText(send)};
    std::optional<kit::HttpResult> sent;
    sandbox_.session().send(request, [&](kit::HttpResult result) { sent = std::move(result); });
    ASSERT_TRUE(waitFor([&] { return sent.has_value(); }));
    // HttpResult can hold something other than a response; then get_if gives null and the test
    // stops before dereferencing it.
    const auto* response = std::get_if<kit::HttpResponse>(&*sent);
    ASSERT_TRUE(response);
    EXPECT_EQ(kit::parseJson(response->body).value_or(nullptr)["sent"], 1);

    // The service is polled, so the clock is moved on by one default interval for the payload to
    // be picked up.
    env().runFor(kit::toSeconds(kit::RemoteNotifications::Configuration{}.pollInterval));
    ASSERT_TRUE(waitFor([&] { return !delegate_->messages().empty(); }));
    const auto message = delegate_->messages()[0];
    EXPECT_EQ(message->messageContent(), notice);
    EXPECT_EQ(message->alert(), "版本更新");
    EXPECT_EQ(message->messageID(), "u-7");
    ASSERT_TRUE(waitForRequests("msg_report"));
    EXPECT_EQ(requests("msg_report")[0].request["msgid"], "u-7");
}

}  // namespace
