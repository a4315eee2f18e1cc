/*
 * Checks the work around an HTTP exchange without using a network. Finished results, good and bad,
 * go through readJson, which must give either a JSON object, nothing, or an error of the right
 * kind. The remaining tests cover the header texts the client builds and the check that an address
 * is well formed.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/URLValidation.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

using kit::HttpClient;
using kit::HttpResponse;
using kit::Json;
using Kind = kit::TransportError::Kind;

struct ReadCase {
    const char* name;
    long status;
    const char* contentType;
    const char* body;
    // Empty means the reply must succeed, and then the object is compared. If the object is empty
    // as well, success without any JSON is expected.
    std::optional<Kind> error;
    std::optional<Json> object;
};

class HttpClientReadJsonTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HttpClientReadJsonTest, AcceptsOnlyJsonBodiesOfSuccessfulReplies) {
    const auto& row = GetParam();
    const auto reply =
        HttpClient::readJson(HttpResponse{row.status, row.contentType, row.body}, HttpClient::jsonContentTypes());
    EXPECT_EQ(reply.statusCode, row.status);
    if (row.error) {
        // Stops the test here when there is no error, as the next line would read an empty
        // optional.
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->kind, *row.error);
        EXPECT_FALSE(reply.object);
    } else {
        // The text after << is evaluated just when the check fails, so the error is there to be
        // described.
        EXPECT_FALSE(reply.error) << reply.error->description();
        EXPECT_EQ(reply.object, row.object);
    }
}

// The rows sit on both sides of the limits: 199 and 300 fail, 201 and 299 pass. A blank body
// succeeds whatever its content type, even image/png, but a body with something in it needs an
// accepted type and must parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientReadJsonTest,
    ::testing::Values(
        ReadCase{"JsonObject", 200, "application/json", R"({"ret":0})", std::nullopt, Json{{"ret", 0}}},
        ReadCase{"MediaTypeWithParametersAndCase", 201, "Application/JSON ; charset=UTF-8", "[1]", std::nullopt,
                 Json::array({1})},
        ReadCase{"TextJavascriptAccepted", 299, "text/javascript", "\"x\"", std::nullopt, Json("x")},
        ReadCase{"EmptyBodyIsNoObject", 200, "", "", std::nullopt, std::nullopt},
        ReadCase{"BlankBodyIsNoObject", 204, "image/png", " \r\n", std::nullopt, std::nullopt},
        ReadCase{"StatusBelow200", 199, "application/json", "{}", Kind::BadStatus, std::nullopt},
        ReadCase{"StatusAbove299", 300, "application/json", "{}", Kind::BadStatus, std::nullopt},
        ReadCase{"ServerError", 500, "application/json", "{}", Kind::BadStatus, std::nullopt},
        ReadCase{"HtmlNotInTheDefaultSet", 200, "text/html", "{}", Kind::UnacceptableContentType, std::nullopt},
        ReadCase{"MissingContentType", 200, "", "{}", Kind::UnacceptableContentType, std::nullopt},
        ReadCase{"NotJson", 200, "application/json", "{\"ret\":", Kind::UnreadableBody, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientTest, TransportErrorsPassThrough) {
    const kit::TransportError timeout{Kind::TimedOut, 28, "Timeout was reached"};
    // A result holds either a response or an error. With an error there is no body to read, so it
    // must come back unchanged.
    const auto reply = HttpClient::readJson(timeout, HttpClient::jsonContentTypes());
    EXPECT_EQ(reply.error, timeout);
}

TEST(HttpClientTest, AcceptedTypesAreComparedAsMediaTypes) {
    // The leading blank, the parameters and the upper case all have to go before types are
    // compared.
    EXPECT_EQ(HttpClient::mediaType(" Text/Plain;charset=gbk"), "text/plain");
    // The caller's set takes the place of the default one here, so text/plain is enough.
    const auto reply = HttpClient::readJson(HttpResponse{200, "TEXT/PLAIN; charset=utf-8", "{}"}, {"text/plain"});
    EXPECT_FALSE(reply.error);
}

TEST(HttpClientTest, AcceptLanguageWeightsFallToOneHalfAtMost) {
    EXPECT_EQ(HttpClient::acceptLanguage({}), "");
    EXPECT_EQ(HttpClient::acceptLanguage({"zh-Hans-CN", "en"}), "zh-Hans-CN;q=1, en;q=0.9");
    // Each place loses 0.1, so the sixth language, f, gets 0.5. The list ends there, and g and h
    // are left out.
    EXPECT_EQ(HttpClient::acceptLanguage({"a", "b", "c", "d", "e", "f", "g", "h"}),
              "a;q=1, b;q=0.9, c;q=0.8, d;q=0.7, e;q=0.6, f;q=0.5");
}

TEST(HttpClientTest, UserAgentNamesTheAppAndTheDevice) {
    // Nothing uses this variable by name, but the app and device values in it are the ones the
    // user agent is made from, so it has to be alive during the call.
    zova::test::TestRuntime env(Json{{"app", {{"executable", "zova"}, {"build", "100"}}},
                                     {"device", {{"machine", "iPhone7,2"}, {"systemVersion", "9.3"}}}});
    EXPECT_EQ(HttpClient::defaultUserAgent(), "zova/100 (iPhone7,2; iOS 9.3; Scale/2.00)");
}

TEST(URLValidationTest, AcceptsOnlyWellFormedHttpAddresses) {
    EXPECT_TRUE(kit::isValidHttpURL("http://127.0.0.1:18080/api/phone/utils/cities/0/7/ios"));
    // The scheme counts in upper case too, and a percent escape in the path is allowed.
    EXPECT_TRUE(kit::isValidHttpURL("HTTPS://example.com/a%2Fb"));
    EXPECT_FALSE(kit::isValidHttpURL("ftp://example.com/"));
    EXPECT_FALSE(kit::isValidHttpURL("http:/example.com/"));
    EXPECT_FALSE(kit::isValidHttpURL("http://exa mple.com/"));
    EXPECT_FALSE(kit::isValidHttpURL(""));
}

}  // namespace
