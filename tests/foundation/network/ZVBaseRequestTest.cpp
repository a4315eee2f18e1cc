/*
 * Checks how request objects build their parameters and addresses, without any traffic. The
 * parameter cases fill a fresh request, call params() and compare the merge of declared fields and
 * extra entries. The factory and address tests create their own runtime with chosen base
 * addresses, because the URL is built from its settings. One test calls the send methods on a
 * request that has no address and expects silence.
 */
#include "foundation/network/ZVAPIAddress.h"
#include "foundation/network/ZVBaseRequest.h"
#include "foundation/network/ZVRequest.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kit::Json;

// A request object as the opportunity screens declare them.
class OpportunityDetailRequest : public ZVRequest<OpportunityDetailRequest> {
public:
    static const ZVFieldTable<OpportunityDetailRequest>& fieldTable() {
        using R = OpportunityDetailRequest;
        static const ZVFieldTable<R> table{
            {"opportunityId", &R::opportunityId},
            {"ownerId", &R::ownerId},
            {"pageSize", &R::pageSize},
            {"filters", &R::filters, Json::value_t::object},
        };
        return table;
    }

    // Needs a running runtime at construction, because the base address is read here and not when
    // the request is sent.
    OpportunityDetailRequest() { zv_url = ZVAPIAddress::urlWithPath("api/phone/opportunity/getopportunitydetail"); }

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
    // A plain integer has no unset state, so it is sent even when nobody touches it. That is why
    // 20 appears in each expected result below.
    std::int32_t pageSize = 20;
    Json filters;  // null: not sent
};

// Request objects read the API base from the runtime's settings.
using ZVBaseRequestTest = zova::test::RuntimeTest;

TEST_F(ZVBaseRequestTest, ParametersAreTheFieldsWithAValueMergedWithTheExtraParameters) {
    struct Case {
        const char* name;
        std::function<void(OpportunityDetailRequest&)> fill;
        Json expected;
    };
    // Together the cases fix the order of the merge: extra entries first replace fields, and nulls
    // are dropped afterwards. With "OPP-1" in the field and null in the extras, neither is sent;
    // dropping nulls first would let "OPP-1" through.
    const Case cases[] = {
        {"an absent field and the control properties are not sent",
         [](auto& r) {
             r.opportunityId = "OPP-1";
             r.zv_isPost = true;
             r.zv_timeInterval = 3;
         },
         {{"opportunityId", "OPP-1"}, {"pageSize", 20}}},
        {"a nested dictionary goes as an object",
         [](auto& r) {
             r.filters = {{"pool", 5}};
         },
         {{"pageSize", 20}, {"filters", {{"pool", 5}}}}},
        {"an extra entry replaces the field of the same name",
         [](auto& r) {
             r.opportunityId = "OPP-1";
             r.zv_extraParams = {{"opportunityId", "OPP-2"}, {"remark", "加急"}};
         },
         {{"opportunityId", "OPP-2"}, {"pageSize", 20}, {"remark", "加急"}}},
        {"an extra null is dropped, and with it the field it replaced",
         [](auto& r) {
             r.opportunityId = "OPP-1";
             r.zv_extraParams = {{"opportunityId", nullptr}, {"remark", nullptr}};
         },
         {{"pageSize", 20}}},
        {"extra entries under control names are dropped",
         [](auto& r) {
             // These entries have ordinary values, so it is their names alone that keep them out
             // of the parameters.
             r.zv_extraParams = {{"zv_url", "http://elsewhere/"}, {"zv_isPost", 1}, {"zv_timeInterval", 9}};
         },
         {{"pageSize", 20}}},
        {"extra parameters that are no dictionary are ignored",
         [](auto& r) {
             // An array has no names to send its values under, so the fields go out as if no
             // extras were set.
             r.zv_extraParams = Json::array({1, 2});
         },
         {{"pageSize", 20}}},
    };
    for (const auto& c : cases) {
        // A new object for each case, so values filled in by one case cannot reach the next.
        OpportunityDetailRequest request;
        c.fill(request);
        EXPECT_EQ(request.params(), c.expected) << c.name;
    }
}

TEST_F(ZVBaseRequestTest, APlainRequestSendsItsExtraParametersOnly) {
    // The plain base declares no fields of its own, so the extras are all it sends. Control names
    // are filtered here too.
    const auto request = ZVBaseRequest::zv_requestWithUrl("http://h/api/phone/x", true);
    request->zv_extraParams = {{"userId", "20018832"}, {"zv_url", "x"}};
    EXPECT_EQ(request->params(), (Json{{"userId", "20018832"}}));
}

TEST(ZVBaseRequestFactoryTest, TheFactoriesMakeTheReceivingClassOrAlwaysThePlainBase) {
    zova::test::TestRuntime env(Json{{"api", {{"httpBase", "http://127.0.0.1:18080/"}}}});
    // The declared pointer type is part of the check: this compiles only if the factory returns
    // the derived class.
    const std::shared_ptr<OpportunityDetailRequest> made = OpportunityDetailRequest::zv_request();
    EXPECT_EQ(made->zv_url, "http://127.0.0.1:18080/api/phone/opportunity/getopportunitydetail");
    EXPECT_FALSE(made->zv_isPost);

    const std::shared_ptr<ZVBaseRequest> plain = OpportunityDetailRequest::zv_requestWithUrl("http://h/a", true);
    // typeid looks up the real class only through a reference to the object; applied to the
    // pointer it would just name the shared_ptr type. The call through the derived class still
    // makes a plain base object.
    const ZVBaseRequest& plainObject = *plain;
    EXPECT_EQ(typeid(plainObject), typeid(ZVBaseRequest));
    EXPECT_EQ(plain->zv_url, "http://h/a");
    EXPECT_TRUE(plain->zv_isPost);
    EXPECT_FALSE(ZVBaseRequest::zv_requestWithUrl("http://h/a")->zv_isPost);
}

TEST_F(ZVBaseRequestTest, ARequestWithoutAnAddressSendsNothingAndNeverCompletes) {
    // There is no URL session: anything sent would abort.
    const auto request = ZVBaseRequest::zv_request();
    int completions = 0;
    // Takes its arguments generically, so one counter serves all three ways of sending.
    const auto count = [&](const auto&, bool, const auto&) { ++completions; };
    request->zv_sendRequestWithCompletion(count);
    request->zv_sendFileWithData("bytes", "vim_go.gz", "uploadLog", count);
    request->zv_sendMutipleImagesRequestWithImages({}, {}, count);
    // Completions may arrive through the event queue, so a count of zero means something only
    // after it has been drained.
    env_.runUntilIdle();
    EXPECT_EQ(completions, 0);
}

TEST(ZVAPIAddressTest, AnHttpsBaseTakesEveryRequestWhateverTheVersionReplyWrote) {
    // With both bases set, the flag changes nothing and https wins. Without an https base, or with
    // an empty one, the http base is used even when the flag is on.
    const struct {
        const char* name;
        Json api;
        bool flag;
        const char* expected;
    } cases[] = {
        {"both bases, flag off", {{"httpBase", "http://127.0.0.1:18080/"}, {"httpsBase", "https://127.0.0.1:18443"}},
         false, "https://127.0.0.1:18443/api/phone/login/ios"},
        {"both bases, flag on", {{"httpBase", "http://127.0.0.1:18080/"}, {"httpsBase", "https://127.0.0.1:18443"}},
         true, "https://127.0.0.1:18443/api/phone/login/ios"},
        {"plain-http deployment, flag on", {{"httpBase", "http://127.0.0.1:18080/"}}, true,
         "http://127.0.0.1:18080/api/phone/login/ios"},
        {"empty https base", {{"httpBase", "http://127.0.0.1:18080/"}, {"httpsBase", ""}}, false,
         "http://127.0.0.1:18080/api/phone/login/ios"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own runtime, so neither its bases nor the flag stored in its defaults
        // reach the next case.
        zova::test::TestRuntime env(Json{{"api", c.api}});
        env.runtime().userDefaults().setBool(c.flag, ZVAPIAddress::kIsHttpsKey);
        // The path starts with a slash, while the http base ends with one and the https base does
        // not. Both must join with exactly one slash.
        EXPECT_EQ(ZVAPIAddress::urlWithPath("/api/phone/login/ios"), c.expected);
    }
    EXPECT_EQ(ZVAPIAddress::appendingPathComponent("http://h/api/phone/opportunity/getlibrarylist", "5"),
              "http://h/api/phone/opportunity/getlibrarylist/5");
    EXPECT_EQ(ZVAPIAddress::appendingPathComponent("http://h/a/", "/0"), "http://h/a/0");
}

TEST(ZVAPIAddressElementTest, AnElementStaysOnePathSegmentAndNormalValuesStayAsTheyAre) {
    // Characters that would end or split a segment are escaped, and "%" becomes "%25" so that it
    // is not read as an escape. Only "." and ".." have their dots escaped, since path resolution
    // gives those two a meaning and treats "..." as a name. Other text is escaped by its UTF-8
    // bytes, so the two Chinese characters give six escapes.
    const std::pair<const char*, const char*> cases[] = {
        {"1,1103", "1,1103"},
        {"2026-12-17", "2026-12-17"},
        {"20240601", "20240601"},
        {"v1.2_beta~3", "v1.2_beta~3"},
        {"a/b", "a%2Fb"},
        {"a?b#c", "a%3Fb%23c"},
        {"x y", "x%20y"},
        {"50%", "50%25"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"...", "..."},
        {"北京", "%E5%8C%97%E4%BA%AC"},
        {"", ""},
    };
    for (const auto& [text, element] : cases) EXPECT_EQ(ZVAPIAddress::pathElement(text), element) << text;
}

}  // namespace
