/*
 * Runs ZVNetwork end to end against a sandbox server over HTTP and HTTPS and checks both what the
 * callbacks receive and what reached the server. The fixture starts the server with extra test
 * routes, clears the shared state of the client classes and collects the console lines. Requests
 * go through call(), which runs the main loop until a callback has come and returns the outcome;
 * the concurrency test counts its answers itself. Derived fixtures hand their options to the base
 * constructor, because the sandbox is built there. An injected fault spoils a single reply, so it
 * is set just before the request it is meant for.
 */
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using kit::Json;
using sandbox::Fault;
using Kind = kit::TransportError::Kind;

constexpr const char* kVersionPath = "api/phone/update/version/ios";
constexpr const char* kExpiredMessage = "登录已过期，请重新登录";

// A failure holds a message, a transport error or neither, and the checks follow that order.
std::string describe(const ZVFailure& failure) {
    if (const auto* message = failure.message()) return "message \"" + *message + "\"";
    if (const auto* error = failure.error()) return "transport error: " + error->description();
    return "no message";
}

// Test endpoints: a cacheable list whose current version is "7", and an echo of what arrived.
void testRoutes(sandbox::SandboxServer& server) {
    server.route("GET", "api/phone/test/list/(\\d+)/([^/]+)/ios", [](const sandbox::ApiRequest& request) {
        // A request that already carries version 7 gets cacheCode 0 and no list, so a list in its
        // result can only come from the client's stored copy.
        if (request.captures[1] == "7") return Json{{"ret", 0}, {"data", {{"cacheCode", 0}, {"cacheVersion", "7"}}}};
        return Json{{"ret", 0}, {"data", {{"cacheCode", 1}, {"cacheVersion", "7"}, {"list", {"北京", "上海"}}}}};
    });
    const auto echo = [](const sandbox::ApiRequest& request) {
        Json parameters = Json::object();
        // Values are gathered in a list per name, so a name sent twice would show both values; a=1
        // comes back as {"a": ["1"]}.
        for (const auto& [key, value] : request.parameters) parameters[key].push_back(value);
        Json files = Json::array();
        for (const auto& [name, file] : request.files) {
            // The jpeg entry looks at the first three bytes of the content, FF D8 FF, with which a
            // JPEG file begins, and so does not depend on the file name or the declared type.
            files.push_back({{"name", name},
                             {"fileName", file.fileName},
                             {"contentType", file.contentType},
                             {"jpeg", file.content.starts_with("\xff\xd8\xff")},
                             {"size", file.content.size()}});
        }
        return Json{{"ret", 0}, {"data", {{"parameters", parameters}, {"files", files}}}};
    };
    server.route("GET", "api/phone/test/echo", echo);
    server.route("POST", "api/phone/test/echo", echo);
}

class ZVNetworkIntegrationTest : public ::testing::Test {
protected:
    struct Outcome {
        // Counts both callbacks together, so a second call of either kind is noticed.
        int calls = 0;
        std::optional<Json> success;
        std::optional<ZVFailure> failure;
    };

    // The sandbox is built in the initialiser list, before this body runs, so its options must be
    // complete by then and cannot be changed later by a derived fixture.
    explicit ZVNetworkIntegrationTest(zova::test::SandboxFixture::Options options = defaultOptions())
        : sandbox_(std::move(options)) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
        // The lock is needed because a line may be logged on another thread while a test reads the
        // list.
        previousSink_ = kit::Log::setSink([this](std::string_view line) {
            std::lock_guard lock(linesMutex_);
            lines_.emplace_back(line);
        });
    }

    // The sandbox is a member and outlives this body, so the shared objects are dropped while its
    // runtime still exists. The earlier sink must be put back here because the one set in the
    // constructor writes to lines_, which goes away with the fixture.
    ~ZVNetworkIntegrationTest() override {
        ZVRequestCache::resetSharedCacheForTests();
        kit::Log::setSink(std::move(previousSink_));
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
    }

    static zova::test::SandboxFixture::Options defaultOptions() {
        zova::test::SandboxFixture::Options options;
        options.routes = testRoutes;
        return options;
    }

    // Starts a request and runs the main loop until its one callback has come.
    Outcome call(const std::function<void(ZVNetwork::Success, ZVNetwork::Failure)>& start) {
        Outcome outcome;
        start([&](const Json& value) {
                  ++outcome.calls;
                  outcome.success = value;
              },
              [&](const ZVFailure& failure) {
                  ++outcome.calls;
                  outcome.failure = failure;
              });
        EXPECT_TRUE(sandbox_.env().runUntil([&] { return outcome.calls > 0; }));
        // Runs whatever is still queued, so that a second callback coming late raises the count
        // above 1 and fails the check below.
        sandbox_.env().runUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    Outcome get(const std::string& url, const Json& params = Json::object()) {
        return call([&](auto success, auto failure) { ZVNetwork::get(url, params, success, failure); });
    }

    std::string http(const std::string& path) const { return sandbox_.server().httpBase() + path; }
    std::string https(const std::string& path) const { return sandbox_.server().httpsBase() + path; }

    std::vector<std::string> lines() const {
        std::lock_guard lock(linesMutex_);
        return lines_;
    }

    zova::test::SandboxFixture sandbox_;

private:
    kit::Log::Sink previousSink_;
    mutable std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

TEST_F(ZVNetworkIntegrationTest, TheVersionCheckIsAnsweredOverHttpAndHttps) {
    const auto sample = kit::parseJson(*kit::Files::read(sandbox::SandboxServer::defaultDataFolder() / "version.json"));
    // Both schemes must deliver the same data, which is compared with the sample file in the
    // server's data folder.
    for (const auto& url : {http(kVersionPath), https(kVersionPath)}) {
        const auto outcome = get(url);
        ASSERT_TRUE(outcome.success) << url;
        EXPECT_EQ(*outcome.success, sample);
    }
}

TEST_F(ZVNetworkIntegrationTest, GetParametersFollowTheTokenWhichSignsTheBareAddress) {
    // The parameter b is given first, yet the address must list a first, and the number 1 travels
    // as text. The space becomes %20, while the token stands before the parameters and may hold +,
    // / and = unescaped.
    const auto outcome = get(http("api/phone/test/echo"), Json{{"b", "x y"}, {"a", 1}});
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ((*outcome.success)["parameters"], (Json{{"a", {"1"}}, {"b", {"x y"}}}));
    const auto target = sandbox_.server().exchanges().back().target;
    EXPECT_TRUE(kit::fullMatch(target, "/api/phone/test/echo\\?token=[A-Za-z0-9+/=]+&a=1&b=x%20y")) << target;
}

TEST_F(ZVNetworkIntegrationTest, PostSendsTheParametersAsAForm) {
    const auto outcome = call([&](auto success, auto failure) {
        ZVNetwork::post(https("api/phone/test/echo"), Json{{"userName", "张三"}, {"os", "ios"}}, success, failure);
    });
    ASSERT_TRUE(outcome.success);
    // The server has decoded the form by now, so the non-ASCII name must come back unchanged.
    EXPECT_EQ((*outcome.success)["parameters"], (Json{{"os", {"ios"}}, {"userName", {"张三"}}}));
    EXPECT_EQ(sandbox_.server().exchanges().back().contentType, "application/x-www-form-urlencoded");
}

TEST_F(ZVNetworkIntegrationTest, AnAddressWhosePathJoinFoldedTheSchemeStillArrives) {
    const std::string folded = kit::replaceAll(http(kVersionPath), "http://", "http:/");
    EXPECT_TRUE(get(folded).success);
}

TEST_F(ZVNetworkIntegrationTest, AnExpiredSessionSignsTheUserOutAndReportsTheMessage) {
    ZVParamModel::sharedParamModel()->setIsLogin(true);
    // The fault concerns the ret inside the decrypted reply. That code ends the session, while the
    // same code on the outer envelope does not.
    sandbox_.server().injectFault(Fault::InnerRetEight);
    const auto outcome = get(http(kVersionPath));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(*outcome.failure, ZVFailure(std::string(kExpiredMessage)));
    EXPECT_FALSE(ZVParamModel::sharedParamModel()->isLogin());
}

TEST_F(ZVNetworkIntegrationTest, ACurrentReplyIsAnsweredFromTheCopyOfTheFreshOne) {
    const auto fresh = get(http("api/phone/test/list/0/0/ios"));
    ASSERT_TRUE(fresh.success);
    EXPECT_EQ((*fresh.success)["cacheVersion"], "7");
    // The copy is written in the background. Without this wait the next request could look for it
    // too early and deliver the reply without a list.
    ZVRequestCache::sharedCache().waitUntilWritesFinished();
    sandbox_.env().runUntilIdle();

    // The next request of the kind carries version 7; the server says the copy is current.
    const auto current = get(http("api/phone/test/list/0/7/ios"));
    ASSERT_TRUE(current.success);
    // The reply to this request holds no list, so equality with the first result shows that the
    // stored copy was delivered. The first address carried version 0, which means the copy was
    // filed under version 7 and not under the address as sent.
    EXPECT_EQ(*current.success, *fresh.success);
}

TEST_F(ZVNetworkIntegrationTest, ASlowReplyEndsAtTheRequestsTimeout) {
    sandbox_.server().injectFault(Fault::SlowReply);
    // The second argument of this get() is the request's own timeout. The delay must end as
    // TimedOut in the failure callback, before runUntil gives up waiting.
    const auto outcome =
        call([&](auto success, auto failure) { ZVNetwork::get(http(kVersionPath), 0.2, {}, success, failure); });
    ASSERT_TRUE(outcome.failure);
    ASSERT_TRUE(outcome.failure->error());
    EXPECT_EQ(outcome.failure->error()->kind, Kind::TimedOut);
}

TEST_F(ZVNetworkIntegrationTest, ImagesGoAsJpegPartsNamedAfterTheirPart) {
    const auto image = kit::Image::withColor(kit::Color(0.2, 0.4, 0.6, 1), {8, 8});
    const auto outcome = call([&](auto success, auto failure) {
        ZVNetwork::uploadImageWithUrl(http("api/phone/test/echo"), Json{{"type", 1}},
                                      {"positiveImage", "imageWithHand"}, {image, image}, success, failure);
    });
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ((*outcome.success)["parameters"], (Json{{"type", {"1"}}}));
    // The positions follow the server's sorting and not the order of sending: positiveImage was
    // given first but comes second. The file names end in .png although the content is JPEG.
    const auto& files = (*outcome.success)["files"];
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["name"], "imageWithHand");  // the server lists parts by name
    EXPECT_EQ(files[0]["fileName"], "imageWithHand.png");
    EXPECT_EQ(files[1]["fileName"], "positiveImage.png");
    for (const auto& file : files) {
        EXPECT_EQ(file["contentType"], "image/jpeg");
        EXPECT_TRUE(file["jpeg"].get<bool>());
    }
}

TEST_F(ZVNetworkIntegrationTest, TooFewImagesFailWithoutSending) {
    const auto image = kit::Image::withColor(kit::Color(0, 0, 0, 1), {4, 4});
    // Taken before the call, so that an unchanged count afterwards proves that two names with one
    // image are refused before anything is sent.
    const auto before = sandbox_.server().exchanges().size();
    const auto outcome = call([&](auto success, auto failure) {
        ZVNetwork::uploadImageWithUrl(http("api/phone/test/echo"), {}, {"positiveImage", "imageWithHand"}, {image},
                                      success, failure);
    });
    ASSERT_TRUE(outcome.failure);
    ASSERT_TRUE(outcome.failure->error());
    EXPECT_EQ(outcome.failure->error()->kind, Kind::InvalidRequest);
    EXPECT_EQ(sandbox_.server().exchanges().size(), before);
}

TEST_F(ZVNetworkIntegrationTest, TheFileUploadHandsOverTheUnopenedEnvelope) {
    const auto outcome = call([&](auto success, auto failure) {
        ZVNetwork::uploadFileWithUrl(http("api/phone/test/echo"), Json{{"os", "ios"}}, "\x1f\x8b gzip", "uploadLog",
                                     "vim_go.gz", success, failure);
    });
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ((*outcome.success)["ret"], 0);
    // Both entries are still texts here: the file upload neither decrypts the payload nor reduces
    // the reply to its data, as get and post do.
    EXPECT_TRUE((*outcome.success)["data"].is_string());
    EXPECT_TRUE((*outcome.success)["key"].is_string());
    const auto logged = lines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const auto& line) { return line.starts_with("Success: {"); }));
}

using ZVNetworkRequestConcurrencyTest = ZVNetworkIntegrationTest;

// The alias above only gives this test a suite name of its own; the fixture is the same. The
// requests start on the global queue, but their callbacks must come on the main thread, where
// runUntil also reads the counters. That is why plain integers are enough.
TEST_F(ZVNetworkRequestConcurrencyTest, RequestsStartedOnTheGlobalQueueAnswerOnTheMainThread) {
    constexpr int kRequests = 12;
    int answered = 0;
    int offMain = 0;
    const std::string url = https(kVersionPath);
    for (int i = 0; i < kRequests; ++i) {
        sandbox_.env().runtime().globalQueue().async([&, url] {
            ZVNetwork::get(
                url, Json::object(),
                [&](const Json&) {
                    if (!kit::Runtime::current().isMainThread()) ++offMain;
                    ++answered;
                },
                [&](const ZVFailure& failure) { ADD_FAILURE() << "a request failed: " << describe(failure); });
        });
    }
    // A failed request does not raise the counter, so the wait then cannot reach 12 and the test
    // stops here.
    ASSERT_TRUE(sandbox_.env().runUntil([&] { return answered == kRequests; }));
    // Lets surplus callbacks in, since a request answered twice would bring the count above 12.
    sandbox_.env().runUntilIdle();
    EXPECT_EQ(answered, kRequests);
    EXPECT_EQ(offMain, 0);
}

class ZVNetworkTamperedTokenTest : public ZVNetworkIntegrationTest {
protected:
    // The function called here is static because it runs before the base object exists.
    ZVNetworkTamperedTokenTest() : ZVNetworkIntegrationTest(options()) {}
    static zova::test::SandboxFixture::Options options() {
        auto options = defaultOptions();
        // The patch changes the client's setting, so its token is made with a key text that the
        // server does not accept.
        options.settingsPatch = Json{{"token", {{"keyText", "not-the-servers-key"}}}};
        return options;
    }
};

TEST_F(ZVNetworkTamperedTokenTest, TheServerRefusesTheRequest) {
    const auto outcome = get(https(kVersionPath));
    ASSERT_TRUE(outcome.failure);
    // The refusal arrives as a message from the server and not as a transport error, because the
    // HTTP exchange itself succeeds.
    EXPECT_EQ(*outcome.failure, ZVFailure(std::string("请求校验失败")));
}

// The sandbox's hostile replies, each against the failure the client must report.
struct HostileCase {
    Fault fault;
    ZVFailure expected;  // a message; for transport errors only the kind is compared
};

class ZVNetworkHostileTest : public ZVNetworkIntegrationTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    ZVNetworkHostileTest() : ZVNetworkIntegrationTest(options()) {}
    static zova::test::SandboxFixture::Options options() {
        auto options = defaultOptions();
        // Sets the client's limit to 262,144 bytes, which the OversizedBody fault has to exceed to
        // end in ReplyTooLarge.
        options.clientMaxReplyBytes = 256 * 1024;
        return options;
    }
};

TEST_P(ZVNetworkHostileTest, EachFaultEndsInItsFailure) {
    sandbox_.server().injectFault(GetParam().fault);
    const auto outcome = get(http(kVersionPath));
    ASSERT_TRUE(outcome.failure) << "succeeded with " << outcome.success->dump();
    if (const auto* expected = GetParam().expected.error()) {
        ASSERT_TRUE(outcome.failure->error());
        EXPECT_EQ(outcome.failure->error()->kind, expected->kind) << outcome.failure->error()->description();
    } else {
        EXPECT_EQ(*outcome.failure, GetParam().expected);
    }
    // The next request is served normally: a fault lasts one reply.
    EXPECT_TRUE(get(http(kVersionPath)).success);
}

// The code and description stay empty because the comparison looks at the kind alone.
kit::TransportError errorOf(Kind kind) { return {kind, 0, {}}; }

// Replies that arrive whole but cannot be opened or read share the one format message. A cut,
// oversized or wrongly typed reply is stopped earlier and gives a transport error. The inner ret
// of 8 passes on the server's own text.
INSTANTIATE_TEST_SUITE_P(
    Faults, ZVNetworkHostileTest,
    ::testing::Values(HostileCase{Fault::NotAnObject, std::string(ZVNetwork::kFormatErrorMessage)},
                      HostileCase{Fault::BadBase64, std::string(ZVNetwork::kFormatErrorMessage)},
                      HostileCase{Fault::BadRsaBlock, std::string(ZVNetwork::kFormatErrorMessage)},
                      HostileCase{Fault::PayloadNotJson, std::string(ZVNetwork::kFormatErrorMessage)},
                      HostileCase{Fault::TruncatedBody, errorOf(Kind::ConnectionLost)},
                      HostileCase{Fault::OversizedBody, errorOf(Kind::ReplyTooLarge)},
                      HostileCase{Fault::WrongContentType, errorOf(Kind::UnacceptableContentType)},
                      HostileCase{Fault::InnerRetEight, std::string(kExpiredMessage)}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so hyphens are
        // left out: a-b becomes ab.
        std::string name;
        for (const char c : sandbox::faultName(info.param.fault)) {
            if (c != '-') name += c;
        }
        return name;
    });

}  // namespace
