/*
 * Follows binds of user ids, aliases and tokens from the public calls to the service and back into
 * the keychain. The user-id flag stays in the keychain while a value is outstanding: a reply
 * clears it, whether it accepts or refuses, but a failed exchange leaves it set. A finished bind
 * still holds its queue until the next poll, so tests run the clock on by a second before they
 * expect another from the same queue.
 */
#include "tests/push/PushClientFixture.h"

namespace {

using zova::test::PushClientTest;

class PushBindTest : public PushClientTest {
protected:
    void start(bool bindUser = true) {
        // The id is stored before the client registers, so the client starts with one and need not
        // fetch it. A failed ASSERT below returns from this helper only, and the calling test
        // carries on.
        deviceId_ = storeIssuedDeviceId(bindUser);
        registerClient();
        ASSERT_TRUE(waitForRequests("live_report"));
    }
    // Waits until the service has the user-id bind number `count` and its reply has been handled.
    bool waitForUserIdBind(std::size_t count) {
        if (!waitForRequests("bind_user", count)) return false;
        // The service has the request before the client has the answer, so the count alone is too
        // early. The flag disappears for accepted and refused binds alike, but not after a failed
        // exchange, for which this helper would not succeed.
        if (!waitFor([&] { return !keychain_.text(kZOVAPushUseridBindFlag); })) return false;
        settle();  // the rest of the reply's handling
        return true;
    }

    std::string deviceId_;
};

TEST_F(PushBindTest, AUserIdIsBoundOnlyWhenTheServiceAskedForIt) {
    start(false);
    ZOVAPush::bindUserId("u-1");
    // The alias bind shows that the client is able to send binds by now, so the absence of a
    // user-id bind is not merely a matter of time.
    ZOVAPush::bindAlias("shop");
    ASSERT_TRUE(waitForRequests("bind_alias"));
    settle();
    env().runFor(1);
    settle();
    EXPECT_EQ(started("bind_user"), 0u);
    EXPECT_FALSE(keychain_.text(kZOVAPushUseridBindFlag));
}

TEST_F(PushBindTest, AnAcceptedUserIdIsNotSentAgainWithinTwoDays) {
    start();
    ZOVAPush::bindUserId("A");
    ASSERT_TRUE(waitForUserIdBind(1));
    const auto bind = requests("bind_user")[0].request;
    EXPECT_EQ(bind["userid"], "A");
    EXPECT_EQ(bind["devid"], deviceId_);
    EXPECT_EQ(keychain_.text(kZOVAPushuserid), "A");
    EXPECT_EQ(keychain_.time(kZOVAPushlastBindUserId), now());
    EXPECT_EQ(ZOVAPush::defaultPush()->userid(), "A");
    EXPECT_EQ(service().device(deviceId_)->userid, "A");

    env().runFor(1);  // the poll releases the queue
    // Still inside the interval since the accepted bind, so the same value is held back.
    advance(3600);
    ZOVAPush::bindUserId("A");
    settle();
    EXPECT_EQ(started("bind_user"), 1u);

    // Counted from the stored bind time, 1 + 3600 + (kKeyBindInterval - 3600) seconds have now
    // passed, one more than the interval, so the same value goes out again.
    advance(ZOVAPush::kKeyBindInterval - 3600);
    ZOVAPush::bindUserId("A");
    ASSERT_TRUE(waitForRequests("bind_user", 2));

    // The bound user id now travels with the reports.
    ZOVAPush::handleRemoteNotification({{"id", "m-1"}});
    ASSERT_TRUE(waitForRequests("msg_report"));
    EXPECT_EQ(requests("msg_report")[0].request["userid"], "A");
}

TEST_F(PushBindTest, EachBindQueueRunsOneBindAtATime) {
    start();
    ZOVAPush::bindUserId("A");
    ZOVAPush::bindUserId("B");
    ZOVAPush::bindAlias("X");
    ASSERT_TRUE(waitForUserIdBind(1));
    ASSERT_TRUE(waitForRequests("bind_alias")) << "the alias queue does not wait for the user-id queue";
    // Lets any bind already released get as far as its console line, so that a count of one is not
    // just an early reading.
    settle();
    EXPECT_EQ(started("bind_user"), 1u) << "B waits for the poll that sees A finished";

    env().runFor(1);
    ASSERT_TRUE(waitForUserIdBind(2));
    EXPECT_EQ(requests("bind_user")[1].request["userid"], "B");
    EXPECT_EQ(keychain_.text(kZOVAPushuserid), "B");
}

TEST_F(PushBindTest, ARefusedBindClearsTheFlagAndStoresNothing) {
    start();
    // The refusal travels in a successful HTTP reply: the status is 200 and only msgcode tells
    // that the bind failed.
    service().scriptReply("bind_user", {200, R"({"msgcode":7,"msgdesc":"用户不存在"})"});
    ZOVAPush::bindUserId("A");
    ASSERT_TRUE(waitForUserIdBind(1));
    ASSERT_TRUE(waitFor([&] { return delegate_->hasError(7); }));
    EXPECT_EQ(delegate_->errors().back(), (PushError{ZOVAPushErrorDomain, 7, "用户不存在", std::nullopt}));
    EXPECT_FALSE(keychain_.text(kZOVAPushuserid));
    EXPECT_FALSE(keychain_.text(kZOVAPushlastBindUserId));
    EXPECT_FALSE(ZOVAPush::defaultPush()->userid());

    env().runFor(1);
    ZOVAPush::bindUserId("A");  // differs from the last accepted value (none)
    // The scripted reply was used up by the first request; this one gets the service's ordinary
    // answer and is accepted.
    ASSERT_TRUE(waitForUserIdBind(2));
    EXPECT_EQ(keychain_.text(kZOVAPushuserid), "A");
}

TEST_F(PushBindTest, AnEmptyAliasIsSentEmptyAndLeavesNoStoredAlias) {
    start();
    ZOVAPush::bindAlias("");
    ASSERT_TRUE(waitForRequests("bind_alias"));
    // Waits for the stored time because the alias entry stays absent after success and so cannot
    // show that the reply was handled.
    ASSERT_TRUE(waitFor([&] { return keychain_.time(kZOVAPushlastBindAlias) > 0; }));
    EXPECT_EQ(requests("bind_alias")[0].request["alias"], "");
    EXPECT_FALSE(keychain_.text(kZOVAPushalias));
    EXPECT_FALSE(keychain_.text(kZOVAPushAliasBindFlag));
}

TEST_F(PushBindTest, ABindAskedForDuringTheFirstFetchGoesOutWithTheNewId) {
    registerClient();  // no stored id: the fetch is outstanding
    ZOVAPush::bindAlias("shop");
    ASSERT_TRUE(waitForRequests("bind_alias"));
    // Taken from the service's record of its own reply, so the alias bind can only match if it
    // waited for the fetch to end.
    const std::string id = requests("get_deviceid").at(0).reply["devid"];
    EXPECT_EQ(requests("bind_alias")[0].request["devid"], id);
}

// Binds whose exchange fails before the service answers: the bind host refuses connections.
class PushUnreachableBindTest : public PushClientTest {
protected:
    // The address uses https so that it passes the scheme check and the failure comes from the
    // connection itself.
    PushUnreachableBindTest() : PushClientTest({{"push", {{"bindBase", "https://127.0.0.1:1/push/bind/"}}}}) {}
};

// The requests carry the application key: an http bind address is never used, though the
// settings allow plain http for the API.
class PushPlainHttpBindTest : public PushClientTest {
protected:
    // Host and port are those of the unreachable case, so only the scheme differs; the error's
    // kind tells whether the scheme stopped the request or the connection did.
    PushPlainHttpBindTest() : PushClientTest({{"push", {{"bindBase", "http://127.0.0.1:1/push/bind/"}}}}) {}
};

TEST_F(PushPlainHttpBindTest, ABindOverPlainHttpIsRefusedBeforeItConnects) {
    // With this setting off, a refusal would say nothing about binds being stricter than the API.
    ASSERT_TRUE(runtime().settings().boolean("api.allowPlainHttp").value_or(false));
    registerClient();
    ASSERT_TRUE(waitFor([&] { return !delegate_->errors().empty(); }));
    const auto error = delegate_->errors()[0];
    ASSERT_TRUE(error.transportError);
    EXPECT_EQ(error.transportError->kind, kit::TransportError::Kind::InsecureAddress);
}

TEST_F(PushUnreachableBindTest, AFailedExchangeKeepsTheFlagSoTheSameValueIsSentAgain) {
    storeIssuedDeviceId();
    keychain_.setText(kZOVAPushuserid, "A");
    // "A" counts as bound a minute ago, which would normally hold it back. The last step of the
    // test depends on that.
    keychain_.setTime(kZOVAPushlastBindUserId, now() - 60);
    registerClient();

    ZOVAPush::bindUserId("B");
    ASSERT_TRUE(waitFor([&] { return !delegate_->errors().empty(); }));
    const auto error = delegate_->errors()[0];
    EXPECT_EQ(error.domain, kTransportErrorDomain);
    ASSERT_TRUE(error.transportError);
    EXPECT_EQ(error.transportError->kind, kit::TransportError::Kind::CannotConnect);
    EXPECT_EQ(keychain_.text(kZOVAPushUseridBindFlag), "yes");
    EXPECT_EQ(keychain_.text(kZOVAPushuserid), "A") << "nothing was bound";
    EXPECT_FALSE(ZOVAPush::defaultPush()->userid());

    settle();
    // The failed bind of "B" holds the user-id queue until a poll finds it ended; "A" can go out
    // only after that.
    env().runFor(1);
    ZOVAPush::bindUserId("A");  // the stored value, within two days, but the flag is set
    settle();
    EXPECT_EQ(started("bind_user"), 2u);
}

TEST_F(PushUnreachableBindTest, AFailedTokenBindIsTriedAgainAtTheNextHandIn) {
    storeIssuedDeviceId();
    registerClient();
    ZOVAPush::registerDeviceToken(token());
    ASSERT_TRUE(waitFor([&] { return !delegate_->errors().empty(); }));
    settle();
    // A failed token bind stores no token and posts no notification, so the same token handed in
    // again is not taken for one already bound.
    EXPECT_FALSE(keychain_.data(kZOVAPushtoken));
    EXPECT_TRUE(notifications_.userInfos(ZOVAPushDidBindTokenNotification).empty());

    ZOVAPush::registerDeviceToken(token());
    settle();
    EXPECT_EQ(started("bind_token"), 2u);
}

}  // namespace
