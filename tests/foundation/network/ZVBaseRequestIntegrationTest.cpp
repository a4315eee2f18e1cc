/*
 * Sends declared request objects over the network layer to a sandbox server and checks both what
 * arrives and what the completion receives. Two small request classes tie parameter names to
 * members through field tables. The server echoes the method and parameters in its reply, so a
 * test can read the sent request from the completion's response. The fixture resets process-wide
 * state around each test, and its send helper waits for the completion and then drains the queue.
 * A delayed reply, injected before a request, shows how the time interval acts on GET and POST.
 */
#include "foundation/network/ZVAPIAddress.h"
#include "foundation/network/ZVBaseRequest.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequest.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Text.h"
#include "sandbox/Fault.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// An opportunity request as the CRM declares them.
class ReleaseOpportunityRequest : public ZVRequest<ReleaseOpportunityRequest> {
public:
    static const ZVFieldTable<ReleaseOpportunityRequest>& fieldTable() {
        using R = ReleaseOpportunityRequest;
        // Holds pointers to members, not values, so one static table serves every object of the
        // class.
        static const ZVFieldTable<R> table{
            {"opportunityId", &R::opportunityId},
            {"ownerId", &R::ownerId},
        };
        return table;
    }

    // The address is fixed when the object is made, so the API base has to be configured before
    // that. Here the fixture's sandbox is set up first.
    ReleaseOpportunityRequest() { zv_url = ZVAPIAddress::urlWithPath("api/phone/opportunity/releaseopportunity"); }

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
};

// The key-customer bind, which carries both ids of the signed-in user.
class BindVipRequest : public ZVRequest<BindVipRequest> {
public:
    static const ZVFieldTable<BindVipRequest>& fieldTable() {
        using R = BindVipRequest;
        static const ZVFieldTable<R> table{
            {"vipId", &R::vipId},
            {"userId", &R::userId},
            {"crmId", &R::crmId},
        };
        return table;
    }

    BindVipRequest() { zv_url = ZVAPIAddress::urlWithPath("api/phone/opportunity/bindvipbusiness"); }

    // An optional without a value is left out of the request, while an empty string counts as a
    // value and is sent.
    std::optional<std::string> vipId;
    std::optional<std::string> userId;
    std::optional<std::string> crmId;
};

// The completion's three values.
struct Completed {
    // Counted rather than flagged, so that a completion that runs twice is noticed.
    int calls = 0;
    std::optional<Json> response;
    bool success = false;
    std::optional<std::string> message;
};

// Echoes what arrived; the opportunity "OPP-GONE" does not exist.
void routes(sandbox::SandboxServer& server) {
    const auto echo = [](const sandbox::ApiRequest& request) {
        Json parameters = Json::object();
        for (const auto& [key, value] : request.parameters) parameters[key] = value;
        // A request without an opportunity id reads as "" here and is echoed normally. Only the
        // one special id gets a non-zero "ret", which the client reports as a refusal with the
        // "msg" text.
        if (parameters.value("opportunityId", "") == "OPP-GONE") return Json{{"ret", 1}, {"msg", "商机不存在"}};
        return Json{{"ret", 0}, {"data", {{"method", request.method}, {"parameters", parameters}}}};
    };
    // Both methods share the handler, so the echoed method is what tells a GET from a POST.
    server.route("GET", "api/phone/opportunity/.*", echo);
    server.route("POST", "api/phone/opportunity/.*", echo);
}

class ZVBaseRequestIntegrationTest : public ::testing::Test {
protected:
    // Must stay well above the 0.2 s interval used below: a GET then gives up at 200 ms, while a
    // POST is still waiting when the reply comes at 600 ms.
    static constexpr std::chrono::milliseconds kSlowReply{600};

    ZVBaseRequestIntegrationTest() : sandbox_(options()) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }
    ~ZVBaseRequestIntegrationTest() override {
        ZVRequestCache::resetSharedCacheForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
    }

    // Static because the constructor calls it in its initializer list, before sandbox_ exists.
    static zova::test::SandboxFixture::Options options() {
        zova::test::SandboxFixture::Options options;
        options.routes = routes;
        options.slowReplyDelay = kSlowReply;
        return options;
    }

    // Blocks until the completion has run, since the callback writes into a local of this
    // function.
    Completed send(ZVBaseRequest& request) {
        Completed completed;
        request.zv_sendRequestWithCompletion(
            [&](const std::optional<Json>& response, bool success, const std::optional<std::string>& message) {
                ++completed.calls;
                completed.response = response;
                completed.success = success;
                completed.message = message;
            });
        EXPECT_TRUE(sandbox_.env().runUntil([&] { return completed.calls > 0; }));
        // Gives a second, unwanted completion the chance to run before the count is checked.
        sandbox_.env().runUntilIdle();
        EXPECT_EQ(completed.calls, 1);
        return completed;
    }

    zova::test::SandboxFixture sandbox_;
};

TEST_F(ZVBaseRequestIntegrationTest, APostSendsTheFieldsWithAValueAsAForm) {
    const auto request = ReleaseOpportunityRequest::zv_request();
    request->opportunityId = "OPP-1";
    request->zv_isPost = true;
    const auto completed = send(*request);
    ASSERT_TRUE(completed.success);
    EXPECT_FALSE(completed.message);
    // Comparing the whole object also proves that the unset ownerId was not sent, not even as an
    // empty field.
    EXPECT_EQ(*completed.response, (Json{{"method", "POST"}, {"parameters", {{"opportunityId", "OPP-1"}}}}));
    EXPECT_EQ(sandbox_.server().exchanges().back().contentType, "application/x-www-form-urlencoded");
}

TEST_F(ZVBaseRequestIntegrationTest, TheSignedInUsersIdsGoOutOnlyWhenTheSignInReplyHadThem) {
    // Missing and null ids both end up unset and are not sent, while empty ones go out as empty
    // fields. The numeric userId 30011 arrives as the text "30011".
    const struct {
        const char* name;
        Json user;        // the sign-in reply's user record
        Json parameters;  // what the server receives
    } cases[] = {
        {"ids missing", {{"username", "zhangwei"}}, {{"vipId", "V1"}}},
        {"ids null", {{"userCrmId", nullptr}, {"userId", nullptr}}, {{"vipId", "V1"}}},
        {"ids empty", {{"userCrmId", ""}, {"userId", ""}}, {{"vipId", "V1"}, {"userId", ""}, {"crmId", ""}}},
        {"ids given", {{"userCrmId", "CRM1"}, {"userId", 30011}},
         {{"vipId", "V1"}, {"userId", "30011"}, {"crmId", "CRM1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = ZVUserModel::modelWithDic(c.user);
        const auto request = BindVipRequest::zv_request();
        request->zv_isPost = true;
        request->vipId = "V1";
        // Copies the optionals as they are, so an id that was absent from the reply stays absent
        // in the request.
        request->userId = user->userId;
        request->crmId = user->userCrmId;
        const auto completed = send(*request);
        ASSERT_TRUE(completed.success);
        EXPECT_EQ((*completed.response)["parameters"], c.parameters);
    }
}

TEST_F(ZVBaseRequestIntegrationTest, AGetCarriesTheParametersInTheQuery) {
    const auto request = ReleaseOpportunityRequest::zv_request();
    request->ownerId = "CRM20018832";
    request->zv_extraParams = {{"libraryType", 6}};
    const auto completed = send(*request);
    ASSERT_TRUE(completed.success);
    EXPECT_EQ((*completed.response)["method"], "GET");
    // Checks only the end of the query; the leading ampersand shows that other parameters come
    // before these two. The number 6 is written as plain text.
    EXPECT_TRUE(kit::hasSuffix(sandbox_.server().exchanges().back().target, "&libraryType=6&ownerId=CRM20018832"));
}

TEST_F(ZVBaseRequestIntegrationTest, AServerRefusalCarriesItsMessageAndATransportErrorTheEmptyText) {
    const auto refused = ReleaseOpportunityRequest::zv_request();
    refused->opportunityId = "OPP-GONE";
    const auto gone = send(*refused);
    EXPECT_FALSE(gone.success);
    EXPECT_FALSE(gone.response);
    EXPECT_EQ(gone.message, "商机不存在");

    // A positive interval replaces the 20 s timeout of a GET.
    const auto slow = ReleaseOpportunityRequest::zv_request();
    slow->zv_timeInterval = 0.2;
    // Set after the refused request has finished, so the delay hits the second one. Its 0.2 s run
    // out before the 600 ms reply, which makes the transport error.
    sandbox_.server().injectFault(sandbox::Fault::SlowReply);
    const auto timedOut = send(*slow);
    EXPECT_FALSE(timedOut.success);
    EXPECT_FALSE(timedOut.response);
    // The message is present but empty, which differs from the success case, where it has no
    // value.
    EXPECT_EQ(timedOut.message, "");
}

TEST_F(ZVBaseRequestIntegrationTest, APostKeepsTheTransportsTimeout) {
    const auto request = ReleaseOpportunityRequest::zv_request();
    request->zv_isPost = true;
    request->zv_timeInterval = 0.2;
    sandbox_.server().injectFault(sandbox::Fault::SlowReply);  // answers after kSlowReply
    // If the interval applied to a POST, the reply would come 400 ms too late and this would fail.
    EXPECT_TRUE(send(*request).success);
}

TEST_F(ZVBaseRequestIntegrationTest, TheRequestStaysAliveUntilItsCompletionHasRun) {
    auto request = ReleaseOpportunityRequest::zv_request();
    // A weak pointer observes the request without owning it, so it cannot be what keeps the object
    // alive.
    const std::weak_ptr<ReleaseOpportunityRequest> watch = request;
    bool aliveInCompletion = false;
    bool done = false;
    request->zv_sendRequestWithCompletion([&](const auto&, bool, const auto&) {
        aliveInCompletion = !watch.expired();
        done = true;
    });
    request.reset();  // the screen lets go at once
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(sandbox_.env().runUntil([&] { return done; }));
    // The last reference may be released only after the completion returns, so the queue is
    // drained before the test expects the object to be gone.
    sandbox_.env().runUntilIdle();
    EXPECT_TRUE(aliveInCompletion);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
