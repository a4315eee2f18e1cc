/*
 * Runs a sandbox server inside the test process and drives it through the app's own HTTP client,
 * checking the settings it hands out, its token check, its error codes, its log and its fault
 * modes. Tests on the shared fixture sign an address with the server's own keys, append the token
 * to the URL and pump the event loop until the reply callback has run. The log and start-fault
 * tests build their own server instead, because their options have to be in place before it
 * starts. For those, the order is options, server, start, then a runtime made from that server's
 * settings.
 */
#include "sandbox/RequestTokenVerifier.h"
#include "sandbox/SandboxCrypto.h"
#include "sandbox/SandboxServer.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "sandbox/KeyMaterial.h"
#include "platform/net/HttpClient.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace {

using kit::HttpClient;
using kit::Json;
using zova::test::SandboxFixture;

// Every leaf key of a settings object, dotted ("api.httpBase").
void leafKeys(const Json& node, const std::string& prefix, std::vector<std::string>& keys) {
    for (const auto& [key, value] : node.items()) {
        const std::string path = prefix.empty() ? key : prefix + "." + key;
        // Only objects are descended into, so an array counts as one leaf and an empty object adds
        // no key.
        if (value.is_object()) {
            leafKeys(value, path, keys);
        } else {
            keys.push_back(path);
        }
    }
}

// GoogleTest constructs a new instance for each TEST_F, so sandbox_ is set up again for each one.
class SandboxServerTest : public ::testing::Test {
protected:
    // A token for the address as the client makes it, from the sandbox's own secrets.
    std::string tokenFor(const std::string& address) {
        const auto& keys = sandbox_.server().keys();
        const sandbox::RequestTokenVerifier verifier(keys.productWord(), keys.tokenKeyText());
        // The signature comes first, followed by comma-separated client fields, and the whole text
        // is base64-encoded. Only the signature depends on the address.
        return sandbox::SandboxCrypto::base64Encode(verifier.signFor(address) + ",DEVICE,1767225600,iPhone 6,100,ios");
    }

    // Turns the asynchronous call into a blocking one by running the loop until the callback has
    // filled the reply. If none arrives, the expectation fails and an empty Reply is returned, so
    // the caller's own checks still run.
    HttpClient::Reply get(const std::string& url) {
        std::optional<HttpClient::Reply> reply;
        HttpClient().GET(url, Json::object(), [&](HttpClient::Reply r) { reply = std::move(r); });
        EXPECT_TRUE(sandbox_.env().runUntil([&] { return reply.has_value(); }));
        return reply.value_or(HttpClient::Reply{});
    }

    SandboxFixture sandbox_;
};

TEST_F(SandboxServerTest, ClientSettingsFillEveryKeyOfTheExampleFile) {
    const auto example = kit::parseJson(*kit::Files::read(sandbox::SandboxServer::defaultSettingsTemplate()));
    ASSERT_TRUE(example);
    std::vector<std::string> keys;
    leafKeys(*example, "", keys);
    const Json settings = sandbox_.server().clientSettings();
    for (const auto& key : keys) {
        // Dots become slashes to form a JSON pointer: "api.httpBase" is looked up as
        // "/api/httpBase". A key with a dot in its own name would be split wrongly here.
        EXPECT_TRUE(settings.contains(Json::json_pointer("/" + kit::replaceAll(key, ".", "/")))) << key;
    }
    EXPECT_EQ(settings["api"]["httpBase"], sandbox_.server().httpBase());
    EXPECT_EQ(settings["token"]["keyText"], sandbox_.server().keys().tokenKeyText());
    for (const char* file : {"/api/caFile", "/crypto/postPublicKey", "/crypto/privateKey"}) {
        EXPECT_TRUE(kit::Files::exists(settings[Json::json_pointer(file)].get<std::string>())) << file;
    }
}

TEST_F(SandboxServerTest, TheSettingsFileIsPrivateToItsOwner) {
    zova::test::TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(sandbox_.server().writeClientSettings(folder.path() / "settings.json", error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "settings.json").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving owner read and write
    // with nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(kit::parseJson(*kit::Files::read(folder.path() / "settings.json")), sandbox_.server().clientSettings());
}

TEST_F(SandboxServerTest, AnswersOnlyRequestsSignedForTheirExactAddress) {
    for (const auto& base : {sandbox_.server().httpBase(), sandbox_.server().httpsBase()}) {
        const std::string address = base + "api/phone/update/version/ios";
        // The base is part of the signed text, so each pass of the loop needs a token of its own.
        const auto signedReply = get(address + "?token=" + tokenFor(address));
        ASSERT_TRUE(signedReply.object) << base;
        EXPECT_EQ((*signedReply.object)["ret"], 0);
        EXPECT_TRUE((*signedReply.object)["data"].is_string());
        EXPECT_TRUE((*signedReply.object)["key"].is_string());

        const auto unsigned_ = get(address);
        EXPECT_EQ(unsigned_.object, (Json{{"ret", 1}, {"msg", "请求校验失败"}}));
        // This token is properly signed and shares the base; only the path differs, so the refusal
        // must come from the address comparison.
        const auto otherAddress = get(address + "?token=" + tokenFor(base + "api/phone/login/ios"));
        EXPECT_EQ(otherAddress.object, (Json{{"ret", 1}, {"msg", "请求校验失败"}}));
    }
}

TEST_F(SandboxServerTest, TheCreditSignCheckTakesOnlyAFormPostOverHttps) {
    auto post = [&](const std::string& base) {
        std::optional<HttpClient::Reply> reply;
        HttpClient().POST(base + "credit/verify", Json{{"app_id", "2016051600001234"}, {"sign", "00"}, {"params", "eA=="}},
                          [&](HttpClient::Reply r) { reply = std::move(r); });
        EXPECT_TRUE(sandbox_.env().runUntil([&] { return reply.has_value(); }));
        return reply.value_or(HttpClient::Reply{});
    };
    // The same body goes to both bases. Over HTTPS it gets as far as being refused for its sign
    // (403), while over plain HTTP the request itself is rejected (400).
    const auto forged = post(sandbox_.server().httpsBase());
    ASSERT_TRUE(forged.error);
    EXPECT_EQ(forged.error->code, 403);
    const auto plain = post(sandbox_.server().httpBase());
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(plain.error->code, 400);
    // HTTPS again, but with the fields in the query of a GET, so the 400 is down to the method.
    const auto fetched = get(sandbox_.server().httpsBase() + "credit/verify?app_id=a&sign=b&params=c");
    ASSERT_TRUE(fetched.error);
    EXPECT_EQ(fetched.error->code, 400);
}

TEST_F(SandboxServerTest, UnknownEndpointsAnswer404) {
    const std::string address = sandbox_.server().httpBase() + "api/phone/nothing/here";
    // A valid token takes the request past the signature check, so the 404 speaks for the endpoint
    // alone.
    const auto reply = get(address + "?token=" + tokenFor(address));
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->code, 404);
}

TEST(SandboxServerLogTest, LogLinesNameThePathButNeverTheQuery) {
    std::vector<std::string> lines;
    // Guards lines, which the log callback may fill from a different thread than the test's. Both
    // are declared before the server, so they outlive it and the callback's references stay valid.
    std::mutex mutex;
    sandbox::SandboxServer::Options options;
    options.stateFolder = SandboxFixture::stateFolder();
    options.log = [&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    };
    sandbox::SandboxServer server(std::move(options));
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    zova::test::TestRuntime env(server.clientSettings());
    kit::URLSession session(env.loop(), kit::URLSession::Configuration::fromSettings(env.runtime().settings()));
    bool done = false;
    HttpClient().GET(server.httpBase() + "api/phone/update/version/ios?token=SECRET", Json::object(),
                     [&](HttpClient::Reply) { done = true; });
    ASSERT_TRUE(env.runUntil([&] { return done; }));
    std::lock_guard lock(mutex);
    // The count is read as soon as the reply is in, so it also requires that start logs nothing
    // through this callback and that the request is logged by then.
    ASSERT_EQ(lines.size(), 1u);
    // A refused token still shows status 200, since the refusal travels in the body as ret 1.
    EXPECT_EQ(lines[0], "sandbox: GET /api/phone/update/version/ios 200");
}

TEST(SandboxFaultTest, EveryModeHasANameThatReadsBack) {
    const auto names = sandbox::faultNames();
    // Pins the number of modes, so adding or removing one means changing this figure too.
    EXPECT_EQ(names.size(), 10u);
    for (const auto name : names) {
        const auto fault = sandbox::faultNamed(name);
        ASSERT_TRUE(fault.has_value()) << name;
        EXPECT_EQ(sandbox::faultName(*fault), name);
    }
    // An empty name and one with different capitals must give no fault rather than fall back to
    // some mode.
    EXPECT_FALSE(sandbox::faultNamed("").has_value());
    EXPECT_FALSE(sandbox::faultNamed("Bad-Base64").has_value());
}

// A fault chosen at start (zova-sandbox --fault) is in every API reply, not only the next one.
TEST(SandboxFaultTest, AFaultGivenAtStartIsInEveryReply) {
    sandbox::SandboxServer::Options options;
    options.stateFolder = SandboxFixture::stateFolder();
    options.fault = sandbox::Fault::NotAnObject;
    sandbox::SandboxServer server(std::move(options));
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    zova::test::TestRuntime env(server.clientSettings());
    kit::URLSession session(env.loop(), kit::URLSession::Configuration::fromSettings(env.runtime().settings()));
    // Two rounds are needed: a fault used up by the first reply would pass at i = 0 and fail at i
    // = 1.
    for (int i = 0; i < 2; ++i) {
        std::optional<HttpClient::Reply> reply;
        // No token is sent, yet the faulty body is expected rather than the usual refusal object.
        HttpClient().GET(server.httpBase() + "api/phone/update/version/ios", Json::object(),
                         [&](HttpClient::Reply r) { reply = std::move(r); });
        ASSERT_TRUE(env.runUntil([&] { return reply.has_value(); }));
        EXPECT_EQ(reply->object, Json::array({"ret", 0, "not an object"})) << "reply " << i;
    }
}

}  // namespace
