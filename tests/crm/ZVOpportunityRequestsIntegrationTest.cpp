/*
 * Posts one request per table entry to the sandbox server and checks its method, scheme, content
 * type, path and fields. The table holds factories that build and fill a request; the server's
 * echo route sends the received fields back as data, and the completion's response is compared
 * with the expected form. The whole table runs once over https and once over http. A plain test at
 * the end covers how paths and suffixes are joined.
 */
#include "crm/ZVAddVipBusiRequest.h"
#include "crm/ZVBusiInputRequest.h"
#include "crm/ZVCRMDetailAddUserRequest.h"
#include "crm/ZVCRMDetailBindingRequest.h"
#include "crm/ZVCRMDetailInfoRequest.h"
#include "crm/ZVCRMDetailMoreInfoRequest.h"
#include "crm/ZVCRMDetailReleaseOpRequest.h"
#include "crm/ZVCRMDetailTransRequest.h"
#include "crm/ZVCRMDetailVIPBindingRequest.h"
#include "crm/ZVCRMDetailVipAddUserRequest.h"
#include "crm/ZVCRMDetailVipInfoRequest.h"
#include "crm/ZVOpportunityAddress.h"
#include "crm/ZVRepoListRequest.h"
#include "crm/ZVRepoListVIPDelRequest.h"
#include "crm/ZVRepoVIPListRequest.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Text.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using kit::Json;

// Echoes the form fields of every opportunity request.
void crmRequestEchoRoutes(sandbox::SandboxServer& server) {
    // The open end of the pattern also takes paths with a pool suffix, such as getlibrarylist/5.
    // The ret of 0 makes the reply count as a success, and the completion then receives the data
    // part, which is just the form.
    server.route("POST", "api/phone/opportunity/.*", [](const sandbox::ApiRequest& request) {
        Json fields = Json::object();
        for (const auto& [key, value] : request.parameters) fields[key] = value;
        return Json{{"ret", 0}, {"data", fields}};
    });
}

// One row of the table. The request is built by make only when its turn comes, so its address is
// formed while the fixture's settings for the current scheme are in place. The fields are compared
// as a whole, so an extra field fails the case just like a missing one.
struct RequestCase {
    const char* name;
    std::function<std::shared_ptr<ZVBaseRequest>()> make;
    const char* path;  // as it arrives, after the base
    Json fields;
};

// R has to be named by the caller, because it cannot be deduced from a lambda passed as a
// std::function. Naming it also fixes the type behind the auto& in each lambda.
template <class R>
std::shared_ptr<ZVBaseRequest> posted(const std::function<void(R&)>& fill, const char* suffix = nullptr) {
    auto request = R::zv_request();
    request->zv_isPost = true;
    fill(*request);
    // The suffix goes onto the address the class has set itself, so the base and the scheme stay
    // as they are. With no suffix the address is used unchanged.
    if (suffix) request->zv_url = ZVOpportunityAddress::appendingSuffix(request->zv_url, suffix);
    return request;
}

// Expected values are texts throughout, since a form carries no numbers: a pageSize of 15 arrives
// as "15". The cases do not depend on each other, so their order is free.
std::vector<RequestCase> requestCases() {
    return {
        {"library list with its pool's suffix; integers always sent",
         [] {
             // Only ownerId is set, yet four fields are expected: the three integers go out as "0"
             // because they have no unset state. The suffix 5 becomes the last part of the path
             // and is not a form field.
             return posted<ZVRepoListRequest>([](auto& r) { r.ownerId = "CRM1"; }, "5");
         },
         "api/phone/opportunity/getlibrarylist/5",
         {{"ownerId", "CRM1"}, {"businessTimeType", "0"}, {"pageSize", "0"}, {"pageIndex", "0"}}},
        {"key-customer list",
         [] {
             return posted<ZVRepoVIPListRequest>([](auto& r) {
                 r.userId = "U1";
                 r.pageSize = 15;
                 r.pageIndex = 2;
             });
         },
         "api/phone/opportunity/getvipbusiness",
         {{"userId", "U1"}, {"pageSize", "15"}, {"pageIndex", "2"}}},
        {"key-customer delete; an absent text is left out",
         [] { return posted<ZVRepoListVIPDelRequest>([](auto& r) { r.vipId = "V1"; }); },
         "api/phone/opportunity/delvipbusiness",
         {{"vipId", "V1"}}},
        {"opportunity detail; an empty text is sent empty",
         [] {
             return posted<ZVCRMDetailInfoRequest>([](auto& r) {
                 // Set to an empty text on purpose. Unlike an unset text, it must arrive as a key
                 // with an empty value.
                 r.opportunityId = "";
                 r.ownerId = "CRM1";
             });
         },
         "api/phone/opportunity/getopportunitydetail",
         {{"opportunityId", ""}, {"ownerId", "CRM1"}}},
        {"key-customer detail",
         [] {
             return posted<ZVCRMDetailVipInfoRequest>([](auto& r) {
                 r.userId = "U1";
                 r.vipId = "V1";
             });
         },
         "api/phone/opportunity/getvipbusinessdetail",
         {{"userId", "U1"}, {"vipId", "V1"}}},
        {"more info with its suffix 0",
         [] {
             return posted<ZVCRMDetailMoreInfoRequest>(
                 [](auto& r) {
                     r.opportunityId = "O1";
                     r.ownerId = "CRM1";
                 },
                 "0");
         },
         "api/phone/opportunity/getopportunitymoreinfo/0",
         {{"opportunityId", "O1"}, {"ownerId", "CRM1"}}},
        {"bind into the private pool",
         [] {
             return posted<ZVCRMDetailBindingRequest>(
                 [](auto& r) {
                     // The target pool is not among the properties; it travels only in the path,
                     // as the 6 after bindopportunity.
                     r.opportunityId = "O1";
                     r.ownerId = "CRM1";
                 },
                 "6");
         },
         "api/phone/opportunity/bindopportunity/6",
         {{"opportunityId", "O1"}, {"ownerId", "CRM1"}}},
        {"key-customer bind into the temporary pool",
         [] {
             return posted<ZVCRMDetailVIPBindingRequest>(
                 [](auto& r) {
                     // Key customers need both account ids here, userId and crmId, whereas the
                     // ordinary bind sends a single ownerId.
                     r.vipId = "V1";
                     r.userId = "U1";
                     r.crmId = "CRM1";
                 },
                 "5");
         },
         "api/phone/opportunity/bindvipbusiness/5",
         {{"vipId", "V1"}, {"userId", "U1"}, {"crmId", "CRM1"}}},
        {"release with its reason",
         [] {
             return posted<ZVCRMDetailReleaseOpRequest>([](auto& r) {
                 r.opportunityId = "O1";
                 r.ownerId = "CRM1";
                 r.reasonNo = "3";
             });
         },
         "api/phone/opportunity/releaseopportunity",
         {{"opportunityId", "O1"}, {"ownerId", "CRM1"}, {"reasonNo", "3"}}},
        {"transfer: no slash after temptoprivate",
         [] {
             return posted<ZVCRMDetailTransRequest>([](auto& r) {
                 // The path must end right after temptoprivate, so a trailing slash in the address
                 // would fail this case.
                 r.opportunityId = "O1";
                 r.ownerId = "CRM1";
             });
         },
         "api/phone/opportunity/temptoprivate",
         {{"opportunityId", "O1"}, {"ownerId", "CRM1"}}},
        {"add user, with the lower-case l of productlineName",
         [] {
             return posted<ZVCRMDetailAddUserRequest>([](auto& r) {
                 r.userName = "shunda";
                 r.basicLeadId = "L1";
                 r.ownerBspId = "U1";
                 r.userType = "0";
                 r.productlineName = "黄页";
             });
         },
         "api/phone/opportunity/adduser",
         {{"userName", "shunda"}, {"basicLeadId", "L1"}, {"ownerBspId", "U1"}, {"userType", "0"},
          {"productlineName", "黄页"}}},
        {"key-customer add user",
         [] {
             return posted<ZVCRMDetailVipAddUserRequest>([](auto& r) {
                 r.userId = "U1";
                 r.vipId = "V1";
                 // The same action as the previous case, but the name and type travel under
                 // bindUserName and bindUserType, and no product line is sent.
                 r.bindUserName = "shunda";
                 r.bindUserType = "0";
             });
         },
         "api/phone/opportunity/vipbusinessbinduser",
         {{"userId", "U1"}, {"vipId", "V1"}, {"bindUserName", "shunda"}, {"bindUserType", "0"}}},
        {"opportunity entry: the extras replace a property of the same name",
         [] {
             return posted<ZVBusiInputRequest>([](auto& r) {
                 r.libTypeValue = "6";
                 r.ownerId = "CRM1";
                 r.cityId = "1";
                 // Also given in the extras below. The form must hold cityName once, with 北京市 from
                 // the extras and not 北京 from here; productLineId has no rival and goes out as
                 // set.
                 r.cityName = "北京";
                 r.productLineId = "100001";
                 r.zv_extraParams = {{"custTypeId", "1"},         {"cityName", "北京市"},
                                     {"productLineName", "黄页"}, {"custName", "顺达家政"},
                                     {"contactFullName", "王芳"}, {"telephone", "13800138000"},
                                     {"custAddress", ""}};
             });
         },
         "api/phone/opportunity/addopportunity",
         {{"libTypeValue", "6"},
          {"ownerId", "CRM1"},
          {"cityId", "1"},
          {"cityName", "北京市"},
          {"productLineId", "100001"},
          {"custTypeId", "1"},
          {"productLineName", "黄页"},
          {"custName", "顺达家政"},
          {"contactFullName", "王芳"},
          {"telephone", "13800138000"},
          {"custAddress", ""}}},
        {"key-customer entry",
         [] {
             return posted<ZVAddVipBusiRequest>([](auto& r) {
                 // The id is made by the sender and passed as text, so all its digits arrive
                 // unchanged.
                 r.vipId = "1700000000000";
                 r.userId = "U1";
                 r.cityId = "1";
                 r.cityName = "北京";
                 r.productLineId = "100001";
                 // A person's entry: custTypeId is 0 and there is no custName, so the expected
                 // form has none either. The entry also lacks libTypeValue and ownerId, which only
                 // the ordinary one sends.
                 r.zv_extraParams = {{"custTypeId", "0"}, {"productLineName", "招聘"}, {"contactFullName", "王芳"},
                                     {"telephone", "1"}, {"custAddress", "朝阳区"}};
             });
         },
         "api/phone/opportunity/addvipbusiness",
         {{"vipId", "1700000000000"},
          {"userId", "U1"},
          {"cityId", "1"},
          {"cityName", "北京"},
          {"productLineId", "100001"},
          {"custTypeId", "0"},
          {"productLineName", "招聘"},
          {"contactFullName", "王芳"},
          {"telephone", "1"},
          {"custAddress", "朝阳区"}}},
    };
}

// The parameter is true for https and false for http.
class ZVOpportunityRequestsIntegrationTest : public ::testing::TestWithParam<bool> {
protected:
    // The sandbox is a member, so it is already built when the body runs. The resets then drop
    // process-wide state left by an earlier test, which may have run under the other scheme.
    ZVOpportunityRequestsIntegrationTest() : sandbox_(options(GetParam())) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }
    // The body runs before sandbox_ is destroyed, so the shared objects are reset while their
    // environment still exists.
    ~ZVOpportunityRequestsIntegrationTest() override {
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
    }

    // Static because it runs in the initializer list, before the fixture is complete.
    static zova::test::SandboxFixture::Options options(bool https) {
        zova::test::SandboxFixture::Options options;
        options.routes = crmRequestEchoRoutes;
        // With a null httpsBase the requests are expected to use the plain http address.
        if (!https) options.settingsPatch = {{"api", {{"httpsBase", nullptr}}}};
        return options;
    }

    zova::test::SandboxFixture sandbox_;
};

TEST_P(ZVOpportunityRequestsIntegrationTest, EachClassPostsItsFormToItsAddress) {
    const bool https = GetParam();
    for (const auto& entry : requestCases()) {
        SCOPED_TRACE(entry.name);
        const auto request = entry.make();
        // A search limited to position 0 is a prefix test. The port after the colon is left out of
        // the comparison.
        EXPECT_EQ(request->zv_url.rfind(https ? "https://127.0.0.1:" : "http://127.0.0.1:", 0), 0u) << request->zv_url;
        // Stays empty when the request fails, so a failure shows up in the last comparison without
        // dereferencing anything.
        std::optional<Json> echoed;
        bool done = false;
        request->zv_sendRequestWithCompletion([&](const std::optional<Json>& response, bool success, const auto&) {
            // Set on failure too, so a refused request ends the wait at once instead of running
            // into the time limit.
            done = true;
            if (success) echoed = response;
        });
        ASSERT_TRUE(sandbox_.env().runUntil([&] { return done; }));
        // Requests go out one at a time and each is awaited, so the newest exchange belongs to
        // this case.
        const auto exchange = sandbox_.server().exchanges().back();
        EXPECT_EQ(exchange.method, "POST");
        EXPECT_EQ(exchange.secure, https);
        EXPECT_EQ(exchange.contentType, "application/x-www-form-urlencoded");
        // Cuts off a query if the target has one. Without a question mark, find gives npos and
        // substr returns the whole target.
        const auto query = exchange.target.find('?');
        EXPECT_EQ(exchange.target.substr(0, query), std::string("/") + entry.path);
        EXPECT_EQ(echoed, entry.fields);
    }
}

// Bool() yields false and true, and the lambda turns them into readable test names ending in http
// or https.
INSTANTIATE_TEST_SUITE_P(Schemes, ZVOpportunityRequestsIntegrationTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "https" : "http"; });

TEST(ZVOpportunityAddressTest, PathsJoinLikeFilePaths) {
    EXPECT_EQ(ZVOpportunityAddress::normalizedPath("api/phone/opportunity/temptoprivate//"),
              "api/phone/opportunity/temptoprivate");
    EXPECT_EQ(ZVOpportunityAddress::normalizedPath("//api//phone/opportunity"), "api/phone/opportunity");
    EXPECT_EQ(ZVOpportunityAddress::appendingSuffix("https://h/api/phone/opportunity/bindopportunity/", "6"),
              "https://h/api/phone/opportunity/bindopportunity/6");
}

}  // namespace
