// The browser engine's parts that need no browser.
#include "platform/web/BrowserEngine.h"
#include "platform/web/CertificatePins.h"
#include "platform/web/WebView.h"

#include "platform/core/Log.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kit::BrowserEngine;
using kit::TransportError;
using Kind = TransportError::Kind;

// A table of error texts and the kind each must map to. Certificate and protocol failures share
// one kind, and so do both timeouts, so callers need not know the browser's names.
TEST(BrowserEngineErrors, NetworkErrorTextsBecomeTransportErrors) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {"net::ERR_CONNECTION_REFUSED", Kind::CannotConnect},
        {"net::ERR_NAME_NOT_RESOLVED", Kind::CannotConnect},
        {"net::ERR_CERT_AUTHORITY_INVALID", Kind::SecureConnectionFailed},
        {"net::ERR_SSL_PROTOCOL_ERROR", Kind::SecureConnectionFailed},
        {"net::ERR_CONNECTION_TIMED_OUT", Kind::TimedOut},
        {"net::ERR_TIMED_OUT", Kind::TimedOut},
        {"net::ERR_CONNECTION_RESET", Kind::ConnectionLost},
        {"net::ERR_EMPTY_RESPONSE", Kind::ConnectionLost},
        {"net::ERR_ABORTED", Kind::Cancelled},
        {"net::ERR_BLOCKED_BY_CLIENT", Kind::Other},
        {"", Kind::Other},
    };
    for (const auto& c : cases) {
        // Names the table row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.text);
        const TransportError error = BrowserEngine::transportErrorFor(c.text);
        EXPECT_EQ(error.kind, c.kind);
        // The original text must survive inside the error, because the kind alone merges several
        // causes.
        EXPECT_NE(error.text.find(c.text), std::string::npos);
    }
}

TEST(BrowserEngineLaunch, TheBrowserStaysQuietKeepsItsChecksAndItsSandboxUnlessRoot) {
    // Matches a whole argument, so a flag with a value is found only when its value is given too.
    const auto has = [](const std::vector<std::string>& args, const std::string& arg) {
        return std::find(args.begin(), args.end(), arg) != args.end();
    };
    // The second argument says whether the browser runs as root; only the true case below expects
    // the sandbox to be off.
    const auto plain = BrowserEngine::launchArguments({}, false);
    for (const char* required : {"--disable-background-networking", "--disable-component-update", "--disable-sync",
                                 "--no-first-run", "--disable-gpu", "--disable-breakpad"}) {
        EXPECT_TRUE(has(plain, required)) << required;
    }
    EXPECT_FALSE(has(plain, "--no-sandbox"));
    EXPECT_TRUE(has(BrowserEngine::launchArguments({}, true), "--no-sandbox"));
    for (const auto& arg : BrowserEngine::launchArguments({"pinA=", "pinB="}, false)) {
        // Compared as a whole string on purpose: the allowed pin list flag begins with the same
        // words, so a prefix check would reject it too.
        EXPECT_NE(arg, "--ignore-certificate-errors");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(arg.rfind("--allow-insecure", 0), std::string::npos);
    }
    // Pins are joined by commas in the given order, in a single argument.
    EXPECT_TRUE(has(BrowserEngine::launchArguments({"pinA=", "pinB="}, false),
                    "--ignore-certificate-errors-spki-list=pinA=,pinB="));
    // With no pins, even the pin list form must be absent.
    EXPECT_FALSE(std::any_of(plain.begin(), plain.end(),
                             [](const std::string& arg) { return arg.rfind("--ignore-certificate", 0) == 0; }));
}

TEST(CertificatePins, OnePinPerCertificateOfTheFile) {
    zova::test::TemporaryFolder folder;
    zova::test::TestAuthority first;
    zova::test::TestAuthority second;
    ASSERT_TRUE(first.writeCertificate(folder.path() / "one.pem"));
    ASSERT_TRUE(second.writeCertificate(folder.path() / "two.pem"));
    std::string error;
    const auto one = kit::CertificatePins::fromPemFile(folder.path() / "one.pem", error);
    const auto two = kit::CertificatePins::fromPemFile(folder.path() / "two.pem", error);
    // Both results are optional, so this must stop the test before they are dereferenced.
    ASSERT_TRUE(one && two) << error;
    ASSERT_EQ(one->size(), 1u);
    // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups, so
    // 44.
    EXPECT_EQ(one->front().size(), 44u);  // base64 of 32 bytes
    EXPECT_NE(one->front(), two->front());
    EXPECT_EQ(kit::CertificatePins::fromPemFile(folder.path() / "one.pem", error), one);  // stable

    // A file that cannot be read gives an empty result, and the error names the file.
    EXPECT_FALSE(kit::CertificatePins::fromPemFile(folder.path() / "absent.pem", error));
    EXPECT_NE(error.find("absent.pem"), std::string::npos);
}

// Logs starts and failures, with the failure's text in the entry so the reason can be compared.
class RecordingWebClient : public kit::WebViewDelegate {
public:
    void webViewDidStartLoad(kit::WebView&) override { events.push_back("start"); }
    void webViewDidFailLoadWithError(kit::WebView&, const TransportError& error) override {
        events.push_back("fail: " + error.text);
    }
    std::vector<std::string> events;
};

// Without a browser the view still answers: each load fails and says why, and nothing crashes.
TEST(BrowserEngineMissing, LoadsFailWithTheReason) {
    zova::test::TestRuntime env;
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the previous sink must be put back
    // before that vector goes away.
    const auto previous = kit::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    BrowserEngine::Configuration configuration;
    configuration.executable = env.dataFolder() / "no-such-browser";
    const auto engine = BrowserEngine::create(env.loop(), configuration);
    // Restored right after creation, so the captured lines cover just that step: exactly one line,
    // equal to the failure text.
    kit::Log::setSink(previous);
    // Creation still returns an engine when the browser is absent; the reason is read from
    // failure().
    ASSERT_TRUE(engine->failure());
    EXPECT_NE(engine->failure()->find("not installed"), std::string::npos);
    EXPECT_EQ(lines, std::vector<std::string>{*engine->failure()});

    const auto view = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 600}, engine);
    const auto delegate = std::make_shared<RecordingWebClient>();
    view->setDelegate(delegate);
    view->loadRequest("https://pages.example/");
    // A tap on an engine with no browser must add no event.
    engine->tap({1, 1});
    // The events are compared once the loop has no work left, so a late extra one would be caught.
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "fail: " + *engine->failure()}));
    view->reload();
    env.runUntilIdle();
    EXPECT_EQ(delegate->events.size(), 2u);  // nothing loaded before: nothing to reload
    EXPECT_FALSE(view->isLoading());
}

}  // namespace
