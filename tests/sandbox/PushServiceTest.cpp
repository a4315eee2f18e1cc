/*
 * Plays the push client, an outside sender and the gateway against one in-memory push service.
 * Requests from the client are built by signedPost, which adds the SHA-1 of the body and the app
 * key, and most go through post, which returns the parsed reply. A device is first issued an id,
 * then binds a token to it; a payload sent to that id waits under the token until the gateway path
 * is fetched. Refusals arrive as HTTP 200 with a nonzero msgcode, so tests that care about the
 * HTTP status call the service directly.
 */
#include "sandbox/PushService.h"

#include <gtest/gtest.h>

namespace {

using sandbox::PushService;

class PushServiceTest : public ::testing::Test {
protected:
    static constexpr const char* kAppId = "4321";
    static constexpr const char* kAppKey = "AbBsCiHt73330084";

    // A request as the client signs it.
    PushService::Request signedPost(const std::string& path, const kit::Json& body,
                                    std::optional<std::string> key = kAppKey) {
        // The hash covers the exact bytes sent, so the body is turned into text once and that same
        // text is both hashed and sent.
        const std::string text = kit::toJsonText(body);
        return {"POST", path, PushService::sha1Hex(text), std::move(key), text};
    }
    // Drops the HTTP status and turns a body that is not JSON into a null value.
    kit::Json post(const std::string& path, const kit::Json& body) {
        return kit::parseJson(service_.handle(signedPost(path, body)).body).value_or(nullptr);
    }
    // Adds the two fields shared by the client's requests and overwrites them if the caller has
    // set them.
    kit::Json base(kit::Json fields = kit::Json::object()) {
        fields["appid"] = kAppId;
        fields["version"] = 1.0;
        return fields;
    }
    // Registers a further device on each call; two calls give two different ids.
    std::string issueId() { return post("push/bind/get_deviceid", base({{"info", kit::Json::object()}}))["devid"]; }
    // A failed ASSERT in here ends just this helper, and the calling test carries on. The inner
    // braces make token_list an array with one object.
    void bindToken(const std::string& id, const std::string& token) {
        const auto reply = post("push/bind/bind_token",
                                base({{"devid", id}, {"token_list", {{{"type", "ios"}, {"token", token}}}}}));
        ASSERT_EQ(reply["msgcode"], 0) << reply;
    }

    // GoogleTest builds a new fixture for each test, so devices, queues and scripted replies do
    // not carry over.
    PushService service_{kAppId, kAppKey};
};

TEST_F(PushServiceTest, IssuesDeviceIdsAndRecordsWhatTheyBind) {
    const kit::Json reply = post("push/bind/get_deviceid", base({{"info", {{"brand", "iOS"}}}}));
    EXPECT_EQ(reply["msgcode"], 0);
    EXPECT_EQ(reply["binduser"], true);
    const std::string id = reply["devid"];
    EXPECT_NE(id, issueId());

    bindToken(id, "0aff0010");
    EXPECT_EQ(post("push/bind/bind_user", base({{"devid", id}, {"userid", "u-1"}}))["msgcode"], 0);
    EXPECT_EQ(post("push/bind/bind_alias", base({{"devid", id}, {"alias", "shop"}}))["msgcode"], 0);
    const auto device = service_.device(id);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->token, "0aff0010");
    EXPECT_EQ(device->tokenType, "ios");
    EXPECT_EQ(device->userid, "u-1");
    EXPECT_EQ(device->alias, "shop");
    EXPECT_EQ(device->info, (kit::Json{{"brand", "iOS"}}));

    // The flag affects the replies that follow. This request also shows that an id is issued
    // without an info field.
    service_.setBindUser(false);
    EXPECT_EQ(post("push/bind/get_deviceid", base())["binduser"], false);
}

// Each refused row departs from the accepted report in one respect, so its msgcode names the check
// that stopped it.
TEST_F(PushServiceTest, RefusesRequestsThatFailACheck) {
    const std::string id = issueId();
    const kit::Json report = base({{"devid", id}, {"time", "1.000000"}});
    struct Case {
        const char* name;
        PushService::Request request;
        int msgcode;
    };
    // The hash is replaced after signing, so key and body stay valid. Forty zeros have the length
    // of a real SHA-1 in hex, which leaves the value itself as the fault.
    auto badHash = signedPost("push/report/live_report", report);
    badHash.authHash = std::string(40, '0');
    auto noHash = signedPost("push/report/live_report", report);
    noHash.authHash.reset();
    // A report needs the right key, a hash that matches the body, an object as body, the known app
    // and an issued device. The last two rows pass all of that and fail on a field value.
    const Case cases[] = {
        {"accepted", signedPost("push/report/live_report", report), PushService::kMsgOk},
        {"wrongKey", signedPost("push/report/live_report", report, "wrong"), PushService::kMsgUnauthorized},
        {"noKey", signedPost("push/report/live_report", report, std::nullopt), PushService::kMsgUnauthorized},
        {"badHash", badHash, PushService::kMsgBadAuthHash},
        {"noHash", noHash, PushService::kMsgBadAuthHash},
        {"notAnObject", signedPost("push/report/live_report", kit::Json::array()), PushService::kMsgBadBody},
        {"otherApp", signedPost("push/report/live_report", {{"appid", "9"}, {"devid", id}}), PushService::kMsgUnknownApp},
        {"unknownDevice", signedPost("push/report/live_report", base({{"devid", "nobody"}})), PushService::kMsgUnknownDevice},
        {"badOp", signedPost("push/report/msg_report", base({{"devid", id}, {"msgid", "m"}, {"op", "3"}})),
         PushService::kMsgBadBody},
        {"badTokenType", signedPost("push/bind/bind_token",
                                    base({{"devid", id}, {"token_list", {{{"type", "android"}, {"token", "00"}}}}})),
         PushService::kMsgBadBody},
    };
    for (const auto& c : cases) {
        const auto reply = service_.handle(c.request);
        EXPECT_EQ(reply.status, 200) << c.name;
        const auto body = kit::parseJson(reply.body);
        ASSERT_TRUE(body) << c.name;
        EXPECT_EQ((*body)["msgcode"], c.msgcode) << c.name;
        // A description is required for refusals only; an accepted reply may go without one.
        if (c.msgcode != 0) {
            EXPECT_TRUE((*body)["msgdesc"].is_string()) << c.name;
        }
    }
    // An unknown operation is the one refusal here that shows in the HTTP status.
    EXPECT_EQ(service_.handle(signedPost("push/bind/nothing", base())).status, 404);
}

TEST_F(PushServiceTest, APayloadSentFromOutsideWaitsAtTheGatewayForTheBoundToken) {
    const std::string id = issueId();
    const std::string unbound = issueId();
    bindToken(id, "0aff0010");
    const kit::Json payload = {{"id", "m-1"}, {"aps", {{"alert", "hi"}}}};

    // An outside sender gives the app key but no body hash, unlike the client's own calls.
    auto send = [&](const kit::Json& body, std::optional<std::string> key) {
        return kit::parseJson(service_.handle({"POST", "push/send", std::nullopt, std::move(key), kit::toJsonText(body)}).body)
            .value_or(nullptr);
    };
    EXPECT_EQ(send({{"devid", id}, {"payload", payload}}, "wrong")["msgcode"], PushService::kMsgUnauthorized);
    EXPECT_EQ(send({{"devid", "nobody"}, {"payload", payload}}, kAppKey)["msgcode"], PushService::kMsgUnknownDevice);
    // A known device without a token is not an error: the payload is accepted and reaches nobody.
    EXPECT_EQ(send({{"devid", unbound}, {"payload", payload}}, kAppKey)["sent"], 0);
    EXPECT_EQ(send({{"devid", id}, {"payload", "text"}}, kAppKey)["msgcode"], PushService::kMsgBadBody);
    EXPECT_EQ(send({{"devid", id}, {"payload", payload}}, kAppKey)["sent"], 1);
    // Without a devid the payload goes to all devices that have a token. Two devices exist here
    // and one is bound, so the count is 1.
    EXPECT_EQ(send({{"payload", payload}}, kAppKey)["sent"], 1) << "every device with a token";

    const auto fetch = [&](const std::string& token) {
        return kit::parseJson(service_.handle({"GET", "gateway/" + token, std::nullopt, std::nullopt, ""}).body)
            .value_or(nullptr);
    };
    // One copy comes from the send to the device and one from the send to all; the refused sends
    // have left nothing in the queue.
    EXPECT_EQ(fetch("0aff0010")["payloads"], kit::Json::array({payload, payload}));
    // Fetching empties the queue, so a payload is delivered once. A token nobody has bound gives
    // an empty list too.
    EXPECT_EQ(fetch("0aff0010")["payloads"], kit::Json::array()) << "answered once";
    EXPECT_EQ(fetch("ffff")["payloads"], kit::Json::array());
}

TEST_F(PushServiceTest, AScriptedReplyReplacesTheNextOneAndIsRecorded) {
    // The script is filed under the last part of the path and is used up by one request.
    service_.scriptReply("live_report", {500, "oops"});
    const auto first = service_.handle(signedPost("push/report/live_report", base()));
    EXPECT_EQ(first.status, 500);
    EXPECT_EQ(first.body, "oops");
    const auto second = service_.handle(signedPost("push/report/live_report", base()));
    EXPECT_EQ(second.status, 200);

    const auto exchanges = service_.exchanges("live_report");
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].status, 500);
    // The body has no devid, so this code shows that the second request went through the ordinary
    // checks again.
    EXPECT_EQ(exchanges[1].reply["msgcode"], PushService::kMsgUnknownDevice);
    // The body is recorded as the text received, which is why its hash can be worked out again.
    EXPECT_EQ(exchanges[1].authHash, PushService::sha1Hex(exchanges[1].body));
}

}  // namespace
