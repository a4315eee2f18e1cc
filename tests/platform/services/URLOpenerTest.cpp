/*
 * Tests the two halves of opening a web address: deciding whether an address is acceptable, and
 * starting a program with it. The opener passes its argument list to a handler, which the test
 * replaces to record launches instead of opening a browser. The last test starts a real program
 * and looks for the file it creates, to show that arguments arrive unsplit.
 */
#include "platform/services/URLOpener.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

TEST(URLOpener, TakesOnlyWebAddressesWithAHost) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/download/app.apk?v=2&ch=1#top", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://user@example.com:8443/a", true},
        {"https://[::1]:8080/", true},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"http:example.com", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"https://[::1/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(URLOpener::canOpenURL(c.url), c.accepted);
    }
}

TEST(URLOpener, HandsTheAddressToTheHandlerAsItsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Captured by reference, so the test can later make the same handler report a failed start.
    bool starts = true;
    URLOpener opener([&](const std::vector<std::string>& args) {
        launched.push_back(args);
        return starts;
    });
    const std::string url = "https://example.com/a?x=$(id)&y=`id`;z='1'";
    EXPECT_TRUE(opener.openURL(url));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));

    // Keeps anything logged by the two failing opens out of the test output. The old sink is put
    // back afterwards because it is shared by the whole process.
    const auto previous = Log::setSink([](std::string_view) {});
    EXPECT_FALSE(opener.openURL("mailto:someone@example.com"));
    starts = false;
    EXPECT_FALSE(opener.openURL("https://example.com"));
    Log::setSink(previous);
    // One launch from the first open and one from the failed start: the mail address was refused
    // before the handler was asked.
    EXPECT_EQ(launched.size(), 2u);
}

TEST(URLOpener, StartsTheProgramWithoutAShell) {
    zova::test::TestRuntime env;
    // A name a shell would split and expand; the program gets it as it is.
    const auto file = env.dataFolder() / "a b;$(echo c)";
    ASSERT_TRUE(URLOpener::spawnDetached({"touch", file.string()}));
    // The program runs on its own after the call returns, so its file has to be waited for.
    EXPECT_TRUE(env.runUntil([&file] { return Files::exists(file); }));
    // A shell would have split the name at the space and created "a".
    EXPECT_FALSE(Files::exists(env.dataFolder() / "a"));
    // A program that cannot be found is reported by the call itself, as is an empty list, which
    // names no program.
    EXPECT_FALSE(URLOpener::spawnDetached({"zova-no-such-program-anywhere"}));
    EXPECT_FALSE(URLOpener::spawnDetached({}));
}

}  // namespace
}  // namespace kit
