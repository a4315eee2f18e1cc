/*
 * Provokes failures in the push client, through scripted replies, a wrong key or an unverifiable
 * host, and checks which errors reach the delegate and what stays unstored. Replies are scripted
 * and a device id stored before registerClient, because registration starts the fetch, or the
 * keep-alive when an id exists. The tests wait for an effect they expect, and several settle
 * before checking that something did not happen. Without a device id neither a token bind nor a
 * keep-alive goes out.
 */
#include "tests/push/PushClientFixture.h"

#include "platform/core/Text.h"
#include "platform/services/ApplicationNotifications.h"

namespace {

using zova::test::PushClientTest;

TEST_F(PushClientTest, AWrongApplicationKeyIsRefused) {
    registerClient(std::nullopt, std::string("not the key"));
    ZOVAPush::registerDeviceToken(token());
    ASSERT_TRUE(waitFor([&] { return delegate_->hasError(sandbox::PushService::kMsgUnauthorized); }));
    EXPECT_EQ(delegate_->errors().back().localizedDescription, "Authorization 校验失败");
    EXPECT_EQ(notifications_.userInfos(ZOVAPushDidRaiseErrorNotification).back()["error"]["code"],
              sandbox::PushService::kMsgUnauthorized);
    // The error can arrive before follow-up work would have started, so the client settles before
    // the checks that nothing was sent.
    settle();
    EXPECT_FALSE(ZOVAPush::defaultPush()->deviceID());
    EXPECT_FALSE(keychain_.text(kZOVAPushdeviceID));
    EXPECT_EQ(started("bind_token"), 0u) << "nothing is bound without a device id";
    EXPECT_EQ(started("live_report"), 0u);
}

TEST_F(PushClientTest, ARefusedFetchRaisesTheServiceErrorAndTheRunGoesOnWithoutAnId) {
    service().scriptReply("get_deviceid", {200, R"({"msgcode":5,"msgdesc":"应用已停用"})"});
    registerClient();
    ZOVAPush::registerDeviceToken(token());
    ASSERT_TRUE(waitFor([&] { return delegate_->hasError(5); }));
    // Comparing the whole value pins the mapping: msgcode becomes the code, msgdesc the
    // description, and no transport error is attached.
    EXPECT_EQ(delegate_->errors().back(), (PushError{ZOVAPushErrorDomain, 5, "应用已停用", std::nullopt}));

    // A return to the foreground normally runs the keep-alive step; with no id it must send
    // nothing and leave the stored time at 0.
    runtime().notificationCenter().post(kit::kApplicationWillEnterForegroundNotification);
    settle();
    EXPECT_EQ(started("bind_token"), 0u);
    EXPECT_EQ(started("live_report"), 0u);
    EXPECT_EQ(keychain_.time(kZOVAPushaliveTime), 0);
}

TEST_F(PushClientTest, AFetchAnsweredWithoutAnIdStoresNothing) {
    service().scriptReply("get_deviceid", {200, R"({"msgcode":0,"binduser":true})"});
    registerClient();
    // The outer optional records that the callback ran, the inner one is its answer. An answer
    // without an id is expected here, so the wait has to look at the outer one.
    std::optional<std::optional<std::string>> answered;
    ZOVAPush::requestDeviceIdWithCompeletion([&](const std::optional<std::string>& id) { answered = id; });
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_FALSE(answered->has_value());
    EXPECT_FALSE(keychain_.text(kZOVAPushdeviceID));
    EXPECT_TRUE(notifications_.userInfos(ZOVAPushDidBindDeviceIdNotification).empty());
    EXPECT_TRUE(delegate_->errors().empty());
}

// What a keep-alive's reply raises, and that an unaccepted keep-alive is not recorded as sent.
struct ReplyCase {
    const char* name;
    int status;
    const char* body;
    // Codes in the order they are raised; empty when the reply is accepted.
    std::vector<long> raised;
    bool stored;
};

class PushReplyErrorTest : public PushClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PushReplyErrorTest, RaisesWhatTheReplyCallsFor) {
    const auto& c = GetParam();
    storeIssuedDeviceId();
    service().scriptReply("live_report", {c.status, c.body});
    registerClient();
    ASSERT_TRUE(waitForRequests("live_report"));
    // With no expected errors this holds at once (0 >= 0), so surplus errors are caught by the
    // exact count after settling.
    ASSERT_TRUE(waitFor([&] { return delegate_->errors().size() >= c.raised.size(); }));
    if (c.stored) {
        ASSERT_TRUE(waitFor([&] { return keychain_.time(kZOVAPushaliveTime) > 0; }));
    }
    settle();

    const auto errors = delegate_->errors();
    ASSERT_EQ(errors.size(), c.raised.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].code, c.raised[i]);
        EXPECT_EQ(errors[i].domain, ZOVAPushErrorDomain);
    }
    EXPECT_EQ(keychain_.time(kZOVAPushaliveTime) > 0, c.stored);
}

// The body does not rescue a bad status: serverError carries msgcode 0 yet raises 1001 and then
// 500. The fragment 1 is valid JSON but no object, and still counts as accepted.
INSTANTIATE_TEST_SUITE_P(
    Replies, PushReplyErrorTest,
    ::testing::Values(ReplyCase{"accepted", 200, R"({"msgcode":0})", {}, true},
                      ReplyCase{"fragment", 200, "1", {}, true},
                      ReplyCase{"serviceError", 200, R"({"msgcode":3,"msgdesc":"x"})", {3}, false},
                      ReplyCase{"serverError", 500, R"({"msgcode":0})", {1001, 500}, false},
                      ReplyCase{"htmlPage", 200, "<html>维护中</html>", {1001}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushClientTest, AStatusErrorIsRaisedTwiceWithTheStatusText) {
    storeIssuedDeviceId();
    service().scriptReply("live_report", {500, "oops"});
    registerClient();
    ASSERT_TRUE(waitFor([&] { return delegate_->errors().size() == 2; }));
    const auto errors = delegate_->errors();
    // Both texts come from the status 500, not from the body, and 1001 is raised ahead of the
    // status code itself.
    EXPECT_EQ(errors[0], (PushError{ZOVAPushErrorDomain, 1001, "internal server error", std::nullopt}));
    EXPECT_EQ(errors[1], (PushError{ZOVAPushErrorDomain, 500, "internal server error", std::nullopt}));
}

TEST_F(PushClientTest, AnUnreadableReplyNamesTheAddress) {
    storeIssuedDeviceId();
    service().scriptReply("live_report", {200, "<html></html>"});
    registerClient();
    ASSERT_TRUE(waitFor([&] { return !delegate_->errors().empty(); }));
    const std::string address = sandbox_.settings()["push"]["reportBase"].get<std::string>() + "live_report";
    EXPECT_EQ(delegate_->errors()[0].localizedDescription, address + "  返回的数据不能被反序列化");
}

// A push host whose certificate the client cannot verify.
class PushUntrustedHostTest : public PushClientTest {
protected:
    PushUntrustedHostTest() : PushClientTest({{"api", {{"caFile", nullptr}}}}) {}
};

TEST_F(PushUntrustedHostTest, TheTlsFailureIsRaisedAsTheTransportReportedIt) {
    registerClient();
    ASSERT_TRUE(waitFor([&] { return !delegate_->errors().empty(); }));
    const auto error = delegate_->errors()[0];
    EXPECT_EQ(error.domain, kTransportErrorDomain);
    ASSERT_TRUE(error.transportError);
    EXPECT_EQ(error.transportError->kind, kit::TransportError::Kind::SecureConnectionFailed);
    settle();
    EXPECT_FALSE(ZOVAPush::defaultPush()->deviceID());
}

}  // namespace
