/*
 * Feeds ready-made replies straight into ZVNetwork::handleReply, without a server, and checks the
 * callback, the login state, the console and the response cache. ReplyPipeline sets up a runtime
 * and a sealer from the same key material, so the client can open what the sealer wraps. A reply
 * passes from the outer envelope through the key and the encrypted payload to the inner reply, and
 * the large table breaks it at each of these stages. Other tests cover JSON parsing, the address a
 * payload is stored under, and the cycle of fresh and current replies, where settleCache() must
 * come between a write and a lookup.
 */
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Log.h"
#include "sandbox/EnvelopeSealer.h"
#include "sandbox/KeyMaterial.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using kit::HttpClient;
using kit::Json;
using ReplyKind = ZVNetwork::ReplyKind;

// The token in the query lets the console test notice if an address is ever logged.
constexpr const char* kSentUrl = "http://127.0.0.1:18080/api/phone/update/version/ios?token=abc+/=";
const std::string kFormatError = ZVNetwork::kFormatErrorMessage;

// Loads the key material on the first call and keeps it for the rest of the process, so all
// pipelines share one set of keys and loadOrCreate runs once. The folder is the one the sandbox
// fixture uses.
const sandbox::KeyMaterial& keys() {
    static const auto material = [] {
        std::string error;
        auto loaded = sandbox::KeyMaterial::loadOrCreate(zova::test::SandboxFixture::stateFolder(), error);
        EXPECT_TRUE(loaded) << error;
        return std::make_shared<sandbox::KeyMaterial>(std::move(*loaded));
    }();
    return *material;
}

// The reply pipeline of ZVNetwork fed with canned replies: a runtime whose settings hold the
// sandbox's reply IV and key file, a fresh session state and response cache, and the console.
class ReplyPipeline {
public:
    // The count covers both callbacks, so success followed by failure shows as 2 and not as a
    // plain success.
    struct Outcome {
        int calls = 0;
        std::optional<Json> success;
        std::optional<ZVFailure> failure;
    };

    // The settings name the private key that belongs to the sealer's public key, and both sides
    // get the same IV; if one differed, no sealed reply would open. The resets matter because a
    // crypto tool reads its key once and would otherwise keep the one from an earlier test.
    ReplyPipeline()
        : env_(Json{{"crypto",
                     {{"aesIv", keys().replyIv()},
                      {"p12Passphrase", keys().p12Passphrase()},
                      {"privateKey", keys().privateKeyFile().string()}}}}),
          sealer_(keys().replyPublicKey(), keys().replyIv()) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
        previousSink_ = kit::Log::setSink([this](std::string_view line) {
            // Guards the list against a line logged on another thread while lines() copies it.
            std::lock_guard lock(linesMutex_);
            lines_.emplace_back(line);
        });
    }

    // The body runs while env_ and lines_ still exist. The sink set in the constructor points to
    // this object, so the earlier one has to be back before the members are destroyed.
    ~ReplyPipeline() {
        ZVRequestCache::resetSharedCacheForTests();
        kit::Log::setSink(std::move(previousSink_));
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
    }

    // Runs no loop, so the outcome holds only the callbacks made before handleReply returns. The
    // defaults stand for an ordinary request to kSentUrl; the cache tests pass their own address
    // because the stored address is derived from it.
    Outcome run(const HttpClient::Reply& reply, ReplyKind kind = ReplyKind::Request,
                const std::string& url = kSentUrl) {
        Outcome outcome;
        ZVNetwork::handleReply(
            reply, url, kind,
            [&](const Json& value) {
                ++outcome.calls;
                outcome.success = value;
            },
            [&](const ZVFailure& failure) {
                ++outcome.calls;
                outcome.failure = failure;
            });
        return outcome;
    }

    // Lets the response cache finish its writes.
    void settleCache() {
        // A stored copy is written in the background, so a lookup straight after run() could miss
        // it, and a check that nothing was stored could pass too early.
        ZVRequestCache::sharedCache().waitUntilWritesFinished();
        env_.runUntilIdle();
    }

    std::vector<std::string> lines() const {
        std::lock_guard lock(linesMutex_);
        return lines_;
    }

    const sandbox::EnvelopeSealer& sealer() const { return sealer_; }
    zova::test::TestRuntime& env() { return env_; }

private:
    zova::test::TestRuntime env_;
    sandbox::EnvelopeSealer sealer_;
    kit::Log::Sink previousSink_;
    mutable std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

// Builds a reply as it looks after the HTTP client has parsed the body: status 200, no transport
// error, and the outer envelope as the object.
HttpClient::Reply body(Json object) {
    HttpClient::Reply reply;
    reply.statusCode = 200;
    reply.object = std::move(object);
    return reply;
}

// Puts the inner reply into a valid envelope, so the client has to open the key and decrypt the
// data before it sees the inner ret.
HttpClient::Reply sealed(const sandbox::EnvelopeSealer& sealer, const Json& inner) { return body(sealer.seal(inner)); }

// One row of the failure handling: a canned reply and the one callback it must reach.
struct PipelineCase {
    const char* name;
    // A function and not a finished reply, because the table is set up without a sealer; the test
    // passes in the one from its own pipeline.
    std::function<HttpClient::Reply(const sandbox::EnvelopeSealer&)> reply;
    std::optional<Json> success;  // the success value; nothing when the failure is expected
    // Not looked at when success is set, so those rows leave it as {}. ZVFailure() stands for a
    // failure without a message, while the rows for a missing key expect an empty text.
    ZVFailure failure;
    ReplyKind kind = ReplyKind::Request;
    // The login state is set before the reply and compared after it in every row. Rows that leave
    // both flags false therefore also check that a reply does not sign the user in.
    bool signedIn = false;
    bool signedInAfter = false;
    // With nullptr the row demands an empty console, so a new log line in the client fails all
    // rows that do not announce one.
    const char* linePrefix = nullptr;  // a console line that must be written
};

// Both transport rows use this error; the upload row also expects its code in the console line, as
// in "timed out (28)".
const kit::TransportError kTimeout{kit::TransportError::Kind::TimedOut, 28, "Timeout was reached"};

class ZVNetworkPipelineTest : public ::testing::TestWithParam<PipelineCase> {
protected:
    ReplyPipeline pipeline_;
};

TEST_P(ZVNetworkPipelineTest, EachReplyReachesExactlyOneCallback) {
    const auto& row = GetParam();
    // Must come before run(), because handling the reply is what may change the state.
    ZVParamModel::sharedParamModel()->setIsLogin(row.signedIn);
    const auto outcome = pipeline_.run(row.reply(pipeline_.sealer()), row.kind);

    EXPECT_EQ(outcome.calls, 1);
    if (row.success) {
        ASSERT_TRUE(outcome.success) << "failed instead";
        EXPECT_EQ(*outcome.success, *row.success);
    } else {
        // The dump is evaluated only if the assertion fails, which is when a success value is
        // expected to be there to show.
        ASSERT_TRUE(outcome.failure) << "succeeded instead with " << outcome.success->dump();
        EXPECT_EQ(*outcome.failure, row.failure);
    }
    EXPECT_EQ(ZVParamModel::sharedParamModel()->isLogin(), row.signedInAfter);

    const auto lines = pipeline_.lines();
    if (row.linePrefix) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.starts_with(row.linePrefix); }))
            << "no line starting with " << row.linePrefix;
    } else {
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(lines.empty()) << lines.front();
    }
}

// The rows follow the order of the checks. An outer ret other than 0 fails with the outer msg, and
// even 8 leaves the user signed in. The text "0" and a missing ret count as 0, but the list [0]
// does not. Without data the result is an empty object and no key is needed. A missing, null or
// empty key fails with an empty text, an unusable one with the format error. The inner ret 8, as
// number or text, ends the session. An inner success delivers data, else msg, else an empty
// object.
INSTANTIATE_TEST_SUITE_P(
    FailureHandling, ZVNetworkPipelineTest,
    ::testing::Values(
        // The HTTP client's errors.
        PipelineCase{"TransportError", [](auto&) { return HttpClient::Reply{kTimeout, std::nullopt, 0}; },
                     std::nullopt, kTimeout},
        PipelineCase{"UploadTransportErrorIsLogged",
                     [](auto&) { return HttpClient::Reply{kTimeout, std::nullopt, 0}; }, std::nullopt, kTimeout,
                     ReplyKind::ImageUpload, false, false, "Error: timed out (28)"},
        // The envelope.
        PipelineCase{"EmptyBody", [](auto&) { return HttpClient::Reply{std::nullopt, std::nullopt, 200}; },
                     std::nullopt, kFormatError},
        PipelineCase{"BodyNotAnObject", [](auto&) { return body(Json::array({0, "ok"})); }, std::nullopt,
                     kFormatError},
        PipelineCase{"EnvelopeRetWithMessage", [](auto&) { return body({{"ret", 3}, {"msg", "参数错误"}}); },
                     std::nullopt, std::string("参数错误")},
        PipelineCase{"EnvelopeRetEightIsNoSessionExpiry", [](auto&) { return body({{"ret", "8"}, {"msg", "x"}}); },
                     std::nullopt, std::string("x"), ReplyKind::Request, true, true},
        PipelineCase{"EnvelopeRetWithoutMessage", [](auto&) { return body({{"ret", 1}}); }, std::nullopt,
                     ZVFailure()},
        PipelineCase{"EnvelopeMessageNotText", [](auto&) { return body({{"ret", 1}, {"msg", 404}}); },
                     std::nullopt, std::string("404")},
        PipelineCase{"EnvelopeRetListIsNoSuccess", [](auto&) { return body({{"ret", {0}}, {"msg", "m"}}); },
                     std::nullopt, std::string("m")},
        PipelineCase{"RetTextZeroWithoutData", [](auto&) { return body({{"ret", "0"}}); }, Json::object(), {}},
        PipelineCase{"NoRetNoData", [](auto&) { return body(Json::object()); }, Json::object(), {}},
        PipelineCase{"NullData", [](auto&) { return body({{"ret", 0}, {"data", nullptr}}); }, Json::object(), {}},
        // The key.
        PipelineCase{"KeyAbsent", [](auto&) { return body({{"ret", 0}, {"data", "AAAA"}}); }, std::nullopt,
                     std::string()},
        PipelineCase{"KeyNull", [](auto&) { return body({{"ret", 0}, {"data", "AAAA"}, {"key", nullptr}}); },
                     std::nullopt, std::string()},
        PipelineCase{"KeyEmpty", [](auto&) { return body({{"ret", 0}, {"data", "AAAA"}, {"key", ""}}); },
                     std::nullopt, std::string()},
        PipelineCase{"KeyDoesNotOpen",
                     [](const sandbox::EnvelopeSealer& sealer) {
                         // Starts from a valid envelope and swaps only the key, so the failure can
                         // come from nothing else.
                         auto envelope = sealer.seal({{"ret", 0}});
                         envelope["key"] = sealer.unopenableKey();
                         return body(envelope);
                     },
                     std::nullopt, kFormatError},
        PipelineCase{"KeyNotText",
                     [](const sandbox::EnvelopeSealer& sealer) {
                         // A key that is present but not text counts as unusable and gives the
                         // format error, unlike a null or empty key, which gives the empty text.
                         auto envelope = sealer.seal({{"ret", 0}});
                         envelope["key"] = 5;
                         return body(envelope);
                     },
                     std::nullopt, kFormatError},
        // The payload.
        PipelineCase{"DataNotBase64",
                     [](const sandbox::EnvelopeSealer& sealer) {
                         // The key stays valid, so the client gets past it and fails on the Base64
                         // of the data.
                         auto envelope = sealer.seal({{"ret", 0}});
                         envelope["data"] = "%%% not base64 %%%";
                         return body(envelope);
                     },
                     std::nullopt, kFormatError},
        PipelineCase{"PayloadNotJson",
                     [](const sandbox::EnvelopeSealer& sealer) { return body(sealer.sealText("<html>500</html>")); },
                     std::nullopt, kFormatError, ReplyKind::Request, false, false, "json解析失败："},
        PipelineCase{"PayloadNotAnObject",
                     [](const sandbox::EnvelopeSealer& sealer) { return body(sealer.sealText("[1,2]")); },
                     std::nullopt, kFormatError},
        // The decrypted reply.
        PipelineCase{"InnerRetEightWhileSignedIn",
                     [](auto& sealer) { return sealed(sealer, {{"ret", 8}, {"msg", "登录已过期"}}); }, std::nullopt,
                     std::string("登录已过期"), ReplyKind::Request, true, false},
        PipelineCase{"InnerRetEightWhileSignedOut",
                     [](auto& sealer) { return sealed(sealer, {{"ret", 8}, {"msg", "登录已过期"}}); }, std::nullopt,
                     std::string("登录已过期"), ReplyKind::Request, false, false},
        PipelineCase{"InnerRetEightAsTextWithoutMessage",
                     [](auto& sealer) { return sealed(sealer, {{"ret", "8"}}); }, std::nullopt, ZVFailure(),
                     ReplyKind::Request, true, false},
        PipelineCase{"InnerRetOther",
                     [](auto& sealer) { return sealed(sealer, {{"ret", 2}, {"msg", "无权限"}}); }, std::nullopt,
                     std::string("无权限"), ReplyKind::Request, true, true},
        PipelineCase{"InnerData",
                     [](auto& sealer) { return sealed(sealer, {{"ret", 0}, {"data", {{"version", "1.0.0"}}}}); },
                     Json{{"version", "1.0.0"}}, {}},
        PipelineCase{"InnerDataList", [](auto& sealer) { return sealed(sealer, {{"data", {1, 2}}}); },
                     Json::array({1, 2}), {}},
        PipelineCase{"InnerMessageWithoutData",
                     [](auto& sealer) { return sealed(sealer, {{"ret", 0}, {"msg", "操作成功"}}); }, Json("操作成功"),
                     {}},
        PipelineCase{"InnerNothing", [](auto& sealer) { return sealed(sealer, {{"ret", "0"}}); }, Json::object(),
                     {}},
        PipelineCase{"ImageUploadIsOpened",
                     [](auto& sealer) { return sealed(sealer, {{"ret", 0}, {"data", {{"id", 1}}}}); },
                     Json{{"id", 1}}, {}, ReplyKind::ImageUpload, false, false, "Success: {"},
        // The file upload never opens its payload.
        PipelineCase{"FileUploadHandsOverTheEnvelope",
                     [](auto&) { return body({{"ret", 0}, {"data", "not opened"}, {"key", ""}}); },
                     Json{{"ret", 0}, {"data", "not opened"}, {"key", ""}}, {}, ReplyKind::FileUpload, false, false,
                     "Success: {"},
        PipelineCase{"FileUploadWithoutData", [](auto&) { return body({{"ret", 0}}); }, Json::object(), {},
                     ReplyKind::FileUpload, false, false, "Success: {"},
        PipelineCase{"FileUploadFailure", [](auto&) { return body({{"ret", 5}, {"msg", "文件过大"}}); },
                     std::nullopt, std::string("文件过大"), ReplyKind::FileUpload, false, false, "Success: {"}),
    [](const auto& info) { return std::string(info.param.name); });

class ZVNetworkReplyTest : public ::testing::Test {
protected:
    ReplyPipeline pipeline_;
};

TEST_F(ZVNetworkReplyTest, NeitherThePayloadNorTheAddressReachesTheConsole) {
    // An image upload is used because it writes a "Success: {" line even when it succeeds, which
    // gives the checks below a line to look at.
    const auto outcome = pipeline_.run(
        sealed(pipeline_.sealer(), {{"ret", 0}, {"data", {{"secret", "PAYLOAD-SECRET"}}}}), ReplyKind::ImageUpload);
    ASSERT_TRUE(outcome.success);
    // The text lacks its closing brace, so it decrypts well but does not parse. This brings out
    // the parse error line, which must describe the problem without quoting the text.
    pipeline_.run(body(pipeline_.sealer().sealText("{\"secret\": \"PAYLOAD-SECRET\"")));
    for (const auto& line : pipeline_.lines()) {
        EXPECT_EQ(line.find("PAYLOAD-SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("token="), std::string::npos) << line;
    }
}

TEST_F(ZVNetworkReplyTest, JsonTextsParseOrSayWhyWithoutQuotingThem) {
    // No text at all gives nullopt without a log line, whereas the empty text further down is
    // reported as an error.
    EXPECT_EQ(ZVNetwork::dictionaryWithJsonString(std::nullopt), std::nullopt);
    EXPECT_TRUE(pipeline_.lines().empty());
    EXPECT_EQ(ZVNetwork::dictionaryWithJsonString(R"({"a":[1]})"), (Json{{"a", {1}}}));
    // The text has 10 bytes and ends where a value should follow, hence "byte 10 of 10" in the
    // first line below.
    EXPECT_EQ(ZVNetwork::dictionaryWithJsonString("{\"secret\":"), std::nullopt);
    EXPECT_EQ(ZVNetwork::dictionaryWithJsonString(""), std::nullopt);
    // The brackets are balanced, so this is well-formed JSON that is refused for its depth alone:
    // 100,000 levels against a limit of 256.
    EXPECT_EQ(ZVNetwork::dictionaryWithJsonString(std::string(100000, '[') + std::string(100000, ']')),
              std::nullopt);
    const auto lines = pipeline_.lines();
    // Five texts were tried; the absent one and the valid one leave no line, so three remain, in
    // the order of the calls.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "json解析失败：invalid JSON at byte 10 of 10");
    EXPECT_EQ(lines[1], "json解析失败：no JSON text (0 bytes)");
    EXPECT_EQ(lines[2], "json解析失败：JSON nested deeper than 256 levels");
}

// The response cache cycle.

struct StoredAddressCase {
    const char* name;
    // The address without its token, since the token changes between requests and would keep a
    // copy from being found again.
    const char* keyAddress;
    Json payload;
    // nullopt means that the payload must not be stored at all.
    std::optional<std::string> stored;
};

class ZVNetworkStoredAddressTest : public ::testing::TestWithParam<StoredAddressCase> {};

// Needs no runtime or pipeline, because the result depends only on the address and the payload.
TEST_P(ZVNetworkStoredAddressTest, ReplacesOnlyAZeroVersionElement) {
    EXPECT_EQ(ZVNetwork::storedCacheAddress(GetParam().keyAddress, GetParam().payload), GetParam().stored);
}

// The version is the path element before the last one. With version 7, cities/0/0/ios becomes
// cities/0/7/ios and the first zero stays, as does the zero in the middle of the daypv path. An
// element that is not 0 is kept, so cates/100001/7/ios stays at 7 although the payload says 8. A
// number serves as well as a text. Slashes and question marks are escaped, so that a version
// cannot add path elements or begin a query. A version that is missing, empty or a list gives no
// address.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZVNetworkStoredAddressTest,
    ::testing::Values(
        StoredAddressCase{"CityListHttp", "http://h:1/api/phone/utils/cities/0/0/ios", {{"cacheVersion", "7"}},
                          "http://h:1/api/phone/utils/cities/0/7/ios"},
        StoredAddressCase{"CityListHttps", "https://h/api/phone/utils/cities/0/0/ios", {{"cacheVersion", 7}},
                          "https://h/api/phone/utils/cities/0/7/ios"},
        StoredAddressCase{"AllCities", "http://h/api/phone/utils/allcities/0/ios", {{"cacheVersion", "20"}},
                          "http://h/api/phone/utils/allcities/20/ios"},
        StoredAddressCase{"StatisticsWithAZeroCityPath",
                          "http://h/api/phone/pv/daypv/100001/0/1,2/2026-01-01/2026-03-31/0/ios",
                          {{"cacheVersion", "v3"}},
                          "http://h/api/phone/pv/daypv/100001/0/1,2/2026-01-01/2026-03-31/v3/ios"},
        StoredAddressCase{"SentWithAVersionStaysAsSent", "http://h/api/phone/utils/cates/100001/7/ios",
                          {{"cacheVersion", "8"}}, "http://h/api/phone/utils/cates/100001/7/ios"},
        StoredAddressCase{"VersionEscapedAsOneSegment", "http://h/api/phone/utils/cities/0/0/ios",
                          {{"cacheVersion", "1/../x?y"}}, "http://h/api/phone/utils/cities/0/1%2F..%2Fx%3Fy/ios"},
        StoredAddressCase{"NoCacheVersion", "http://h/api/phone/utils/cities/0/0/ios", {{"cacheCode", 1}},
                          std::nullopt},
        StoredAddressCase{"EmptyCacheVersion", "http://h/api/phone/utils/cities/0/0/ios", {{"cacheVersion", ""}},
                          std::nullopt},
        StoredAddressCase{"CacheVersionNotAScalar", "http://h/api/phone/utils/cities/0/0/ios",
                          {{"cacheVersion", {1}}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class ZVNetworkCacheTest : public ::testing::Test {
protected:
    // A reply with cacheCode 1 carries the full list and the version under which the client should
    // keep it.
    static Json fresh(Json version) {
        return {{"ret", 0},
                {"data", {{"cacheCode", 1}, {"cacheVersion", std::move(version)}, {"list", {"北京", "上海"}}}}};
    }
    // A reply with cacheCode 0 has no list, so a result that contains one must have come from the
    // stored copy.
    static Json current() { return {{"ret", 0}, {"data", {{"cacheCode", 0}, {"cacheVersion", "7"}}}}; }

    ReplyPipeline pipeline_;
};

TEST_F(ZVNetworkCacheTest, AFreshPayloadIsDeliveredAndStoredUnderTheNextRequestsAddress) {
    // The two bases give different addresses, so the copy stored in the first round cannot answer
    // the second.
    for (const std::string base : {"http://127.0.0.1:18080", "https://127.0.0.1:18443"}) {
        const auto first = pipeline_.run(sealed(pipeline_.sealer(), fresh("7")), ReplyKind::Request,
                                         base + "/api/phone/utils/cities/0/0/ios?token=t1");
        ASSERT_TRUE(first.success) << base;
        EXPECT_EQ((*first.success)["list"], Json({"北京", "上海"}));
        pipeline_.settleCache();

        // Looked up without the token, although the request was sent with token=t1. The second
        // request carries t2 and still has to find this copy.
        EXPECT_TRUE(ZVRequestCache::cacheForURL(base + "/api/phone/utils/cities/0/7/ios")) << base;
        // Fails if the version were put in place of the first zero instead of the one before ios.
        EXPECT_FALSE(ZVRequestCache::cacheForURL(base + "/api/phone/utils/cities/7/0/ios")) << base;

        // The next request carries version 7 and hears that its copy is current.
        const auto second = pipeline_.run(sealed(pipeline_.sealer(), current()), ReplyKind::Request,
                                          base + "/api/phone/utils/cities/0/7/ios?token=t2");
        ASSERT_TRUE(second.success);
        // The reply itself held only the code and version; the result equals the data of the first
        // reply, list included.
        EXPECT_EQ(*second.success, fresh("7")["data"]) << base;
    }
}

TEST_F(ZVNetworkCacheTest, ACurrentReplyWithNothingStoredDeliversThePayloadAsSent) {
    // No copy exists under this address, so the lookup misses. The request must still succeed,
    // with the short payload the server sent.
    const auto outcome = pipeline_.run(sealed(pipeline_.sealer(), current()), ReplyKind::Request,
                                       "http://127.0.0.1:18080/api/phone/utils/cates/100001/7/ios?token=t");
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ(*outcome.success, current()["data"]);
}

TEST_F(ZVNetworkCacheTest, AFreshPayloadWithoutAVersionIsDeliveredButNotStored) {
    // Here cacheCode is the text "1" and cacheVersion is absent, so there is no address under
    // which a later request could find the payload.
    const Json reply{{"ret", 0}, {"data", {{"cacheCode", "1"}, {"list", Json::array()}}}};
    const auto outcome = pipeline_.run(sealed(pipeline_.sealer(), reply), ReplyKind::Request,
                                       "http://127.0.0.1:18080/api/phone/utils/cities/0/0/ios?token=t");
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ(*outcome.success, reply["data"]);
    // Needed although nothing should be written: without it a late write would go unnoticed by the
    // two checks below.
    pipeline_.settleCache();
    EXPECT_FALSE(ZVRequestCache::cacheForURL("http://127.0.0.1:18080/api/phone/utils/cities/0/0/ios"));
    // Makes sure that the missing version was not printed into the path as text.
    EXPECT_FALSE(ZVRequestCache::cacheForURL("http://127.0.0.1:18080/api/phone/utils/cities/0/(null)/ios"));
}

TEST_F(ZVNetworkCacheTest, AStoredCopyThatNoLongerParsesGivesWayToThePayload) {
    const std::string address = "http://127.0.0.1:18080/api/phone/utils/allcities/7/ios";
    // Puts a cut-off JSON text directly into the cache, under the address that the request below
    // has without its token.
    ZVRequestCache::sharedCache().setData("{\"list\": [", address);
    pipeline_.settleCache();
    const auto outcome =
        pipeline_.run(sealed(pipeline_.sealer(), current()), ReplyKind::Request, address + "?token=t");
    ASSERT_TRUE(outcome.success);
    // The copy is found but cannot be parsed, so the client falls back to the payload as sent and
    // does not report a failure.
    EXPECT_EQ(*outcome.success, current()["data"]);
}

}  // namespace
