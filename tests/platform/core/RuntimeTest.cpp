/*
 * Checks how configuration text becomes the runtime's view of its app and device. JSON is parsed
 * into Settings, which are read by dotted key and feed the screen, the machine name and the bundle
 * version. The Runtime test puts these together by starting twice on one data folder, to see what
 * is taken from settings and what persists between launches. The remaining tests cover resource
 * lookup, language choice from environment variables and the nesting limit of the parser. Bad
 * input is expected to come back as an empty result, often with an error text, not as an
 * exception.
 */
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kit {
namespace {

using zova::test::TemporaryFolder;
using zova::test::TestRuntime;

TEST(SettingsTest, DottedKeysTypesAndRelativePaths) {
    // The second argument is the base folder for relative paths: keys/private_key.p12 is placed
    // below it, while an absolute path is returned unchanged.
    Settings settings(Json::parse(R"({"api": {"httpsBase": "https://h/", "timeout": 20, "plain": false},
                                      "crypto": {"privateKey": "keys/private_key.p12", "abs": "/etc/x"}})"),
                      "/srv/zova");
    EXPECT_EQ(settings.string("api.httpsBase"), "https://h/");
    EXPECT_EQ(settings.number("api.timeout"), 20.0);
    EXPECT_EQ(settings.boolean("api.plain"), false);
    // A value of another type reads as absent: the number 20 is not turned into text, and a dotted
    // key cannot continue through a string.
    EXPECT_FALSE(settings.string("api.timeout").has_value());
    EXPECT_FALSE(settings.string("api.httpsBase.deeper").has_value());
    EXPECT_FALSE(settings.string("missing.key").has_value());
    EXPECT_EQ(settings.path("crypto.privateKey"), std::filesystem::path("/srv/zova/keys/private_key.p12"));
    EXPECT_EQ(settings.path("crypto.abs"), std::filesystem::path("/etc/x"));
    // Keys are checked in the order given and the first absent one is returned, whatever its JSON
    // type, so the numeric timeout counts as present.
    EXPECT_EQ(settings.firstMissing({"api.httpsBase", "token.keyText", "api.timeout"}), "token.keyText");
    EXPECT_FALSE(settings.firstMissing({"api.httpsBase"}).has_value());
}

TEST(SettingsTest, LoadNamesTheProblemWithoutShowingValues) {
    TemporaryFolder temp;
    std::string error;
    EXPECT_FALSE(Settings::load(temp.path() / "none.json", error).has_value());
    EXPECT_NE(error.find("none.json"), std::string::npos);

    // The closing braces are left out on purpose. Parsing fails after the value has been read, and
    // the error must still not quote any of it, since settings hold credentials.
    ASSERT_TRUE(Files::writeAtomically(temp.path() / "bad.json", R"({"token": {"keyText": "s3cret")"));
    EXPECT_FALSE(Settings::load(temp.path() / "bad.json", error).has_value());
    EXPECT_EQ(error.find("s3cret"), std::string::npos);

    ASSERT_TRUE(Files::writeAtomically(temp.path() / "ok.json", R"({"token": {"keyText": "s3cret"}})"));
    const auto loaded = Settings::load(temp.path() / "ok.json", error);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->string("token.keyText"), "s3cret");
}

TEST(SettingsTest, TheExampleFileIsValidJson) {
    std::string error;
    const auto example = Settings::load(zova::test::sourceRoot() / "resources" / "settings.example.json", error);
    ASSERT_TRUE(example.has_value()) << error;
    EXPECT_TRUE(example->string("api.httpsBase").has_value());
    // Being valid JSON is not enough for the example: its screen setting must also pass the check
    // used for real settings.
    EXPECT_TRUE(Device::screenFromSettings(*example, error).has_value()) << error;
}

TEST(BundleTest, InfoKeysAndResourcesWithPlacedFilesFirst) {
    TemporaryFolder temp;
    ASSERT_TRUE(Files::writeAtomically(temp.path() / "res" / "logo.png", "png"));
    ASSERT_TRUE(Files::writeAtomically(temp.path() / "keys" / "pk.der", "der"));
    // The arguments are the app information, the resource folders to search, and a map that places
    // single files under a resource name from elsewhere. That map is why post_public_key.der is
    // found although the file on disk is called pk.der.
    Bundle bundle({"2.1.0", "210", "com.zova.sales", "zova"}, {temp.path() / "res"},
                  {{"post_public_key.der", temp.path() / "keys" / "pk.der"}});
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), "2.1.0");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion"), "210");
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("Other").has_value());
    EXPECT_EQ(bundle.pathForResource("logo", "png"), temp.path() / "res" / "logo.png");
    EXPECT_EQ(bundle.pathForResource("post_public_key", "der"), temp.path() / "keys" / "pk.der");
    EXPECT_FALSE(bundle.pathForResource("missing", "png").has_value());
    // From the res folder this relative name leads to a file that does exist, so the empty result
    // shows that leaving the folder is refused, not that the file is missing.
    EXPECT_FALSE(bundle.pathForResource("../keys/pk", "der").has_value());
}

TEST(DeviceTest, LanguagesFromTheEnvironment) {
    struct Row {
        const char* language;
        const char* lang;
        std::vector<std::string> expected;
    };
    // LANGUAGE is split at colons and wins over LANG, even when LANG is C. The encoding suffix is
    // dropped and the underscore becomes a hyphen, so zh_CN.UTF-8 gives zh-CN. With no usable
    // language in either, the list falls back to en.
    const Row rows[] = {
        {"", "zh_CN.UTF-8", {"zh-CN"}},
        {"zh_CN:en_US", "C", {"zh-CN", "en-US"}},
        {"", "C", {"en"}},
        {"", "", {"en"}},
    };
    const char* savedLanguage = std::getenv("LANGUAGE");
    const char* savedLang = std::getenv("LANG");
    // Copied into strings because the pointers from getenv may stop being valid once setenv
    // changes the environment.
    const std::string keepLanguage = savedLanguage ? savedLanguage : "";
    const std::string keepLang = savedLang ? savedLang : "";
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    for (const auto& row : rows) {
        ::setenv("LANGUAGE", row.language, 1);
        ::setenv("LANG", row.lang, 1);
        EXPECT_EQ(Device::languagesFromEnvironment(), row.expected) << row.language << " / " << row.lang;
    }
    ::setenv("LANGUAGE", keepLanguage.c_str(), 1);
    ::setenv("LANG", keepLang.c_str(), 1);
}

TEST(DeviceTest, TheScreenComesFromItsSettingOrIsRefusedWithItsKey) {
    struct Case {
        const char* settings;
        bool valid;
        Device::ScreenMetrics screen;
    };
    // An absent setting gives the default of 375 by 667 at scale 2. A setting that is present but
    // wrong is refused and never replaced by that default: plain text, a missing scale, a zero
    // width or a scale of 0.5.
    const Case cases[] = {
        {"{}", true, {375, 667, 2}},
        {R"({"device": {"screen": {"width": 320, "height": 568, "scale": 2}}})", true, {320, 568, 2}},
        {R"({"device": {"screen": {"width": 414, "height": 736, "scale": 3}}})", true, {414, 736, 3}},
        {R"({"device": {"screen": "414x736"}})", false, {}},
        {R"({"device": {"screen": {"width": 414, "height": 736}}})", false, {}},
        {R"({"device": {"screen": {"width": 0, "height": 736, "scale": 2}}})", false, {}},
        {R"({"device": {"screen": {"width": 414, "height": 736, "scale": 0.5}}})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::string error;
        const auto screen = Device::screenFromSettings(Settings(Json::parse(c.settings)), error);
        // Stops the test on a mismatch.
        ASSERT_EQ(screen.has_value(), c.valid);
        if (screen) {
            EXPECT_EQ(screen->width, c.screen.width);
            EXPECT_EQ(screen->height, c.screen.height);
            EXPECT_EQ(screen->scale, c.screen.scale);
        } else {
            EXPECT_NE(error.find("\"device.screen\""), std::string::npos) << error;
        }
    }
}

TEST(RuntimeTest, DeviceAndBundleComeFromSettingsAndTheVendorIdStays) {
    std::string firstVendor;
    TemporaryFolder temp;
    // The runtime is destroyed at the end of each pass, so the second launch can learn the vendor
    // identifier only from the shared data folder. The clock is declared before the runtime
    // because the options hold just a pointer to it.
    for (int launch = 0; launch < 2; ++launch) {
        ManualClock clock;
        Runtime::Options options;
        options.dataFolder = temp.path();
        options.settings = Settings(Json::parse(R"({"device": {"machine": "iPhone7,2"},
                                                    "app": {"shortVersion": "3.0"}})"));
        options.clock = &clock;
        Runtime runtime(std::move(options));
        EXPECT_EQ(&Runtime::current(), &runtime);
        EXPECT_EQ(Device::currentDevice().machine(), "iPhone7,2");
        EXPECT_EQ(Bundle::mainBundle().info().shortVersion, "3.0");
        const auto& vendor = Device::currentDevice().identifierForVendor();
        // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(vendor.size(), 36u);
        if (launch == 0) firstVendor = vendor;
        else EXPECT_EQ(vendor, firstVendor);
    }
    // Destroying the runtime also clears the current instance, which is what lets a second one
    // start in the same process.
    EXPECT_FALSE(Runtime::exists());
}

TEST(JsonTest, ParsesWithoutExceptionsAndRefusesDeepNesting) {
    EXPECT_EQ(parseJson(R"({"a":[1,"二"]})"), (Json{{"a", {1, "二"}}}));
    for (const std::string bad : {"", "{", "[1,]", "{\"a\":1}x", "nul"}) {
        EXPECT_FALSE(parseJson(bad).has_value()) << bad;
    }
    // 300 levels are balanced and valid, so the refusal comes from the default depth limit alone;
    // raising the limit to 400 accepts the same text.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    EXPECT_FALSE(parseJson(deep).has_value());
    EXPECT_TRUE(parseJson(deep, 400).has_value());
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(parseJson("\"" + std::string(1000, '[') + "\"").has_value());
    // An escaped quote does not end the string; an escaped backslash before a quote does.
    EXPECT_TRUE(parseJson(R"(["a\"[[[[", "b"])", 2).has_value());
    // Here the string ends after the escaped backslash, so the following brackets are real and
    // reach depth 4, above the limit of 2.
    EXPECT_FALSE(parseJson(R"(["a\\", [[["x"]]]])", 2).has_value());
    // Brackets and quotes are found wherever they fall among long runs of other bytes.
    for (std::size_t pad = 0; pad < 20; ++pad) {
        const std::string gap(pad, ' ');
        // The gaps shift the brackets through different offsets without changing the depth, which
        // stays at 3: refused with limit 2, accepted with limit 3.
        const std::string nested = "[" + gap + "1" + gap + ",[" + gap + "[2]" + gap + "]" + gap + "]";
        EXPECT_FALSE(parseJson(nested, 2).has_value()) << pad;
        EXPECT_TRUE(parseJson(nested, 3).has_value()) << pad;
        // The only real bracket pair is the outer one, so a limit of 1 suffices as long as the
        // three inside the quotes are skipped at every offset.
        const std::string quoted = "[" + gap + "\"" + gap + "[[[\"" + gap + ",12345678901234]";
        EXPECT_TRUE(parseJson(quoted, 1).has_value()) << pad;
    }
    // Serialising invalid UTF-8 does not throw.
    EXPECT_FALSE(toJsonText(Json("\xff")).empty());
}

}  // namespace
}  // namespace kit
