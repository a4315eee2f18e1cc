/*
 * Covers parts of the push client that need no service: hashing, hex conversion, the check for
 * https addresses, the default push types and the keychain items. The helpers are static calls,
 * though the default types depend on the runtime that exists at the time. The keychain tests work
 * on the runtime's own keychain under the bundle identifier, the place resetPush clears.
 */
#include "push/ZOVAPush.h"

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "push/PushKeychain.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

using zova::test::RuntimeTest;
using zova::test::TestRuntime;

TEST(ZOVAPushHelpers, Sha1OfDataIsFortyLowerCaseHexDigits) {
    EXPECT_EQ(ZOVAPush::sha1OfData("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ZOVAPush::sha1OfData(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(ZOVAPush::sha1OfData(R"({"appid":"1","version":1.0})").size(), 40u);
}

TEST(ZOVAPushHelpers, TokenBytesBecomeLowerCaseHexInByteOrder) {
    // The explicit length 4 matters, as the bytes include a zero that would end a plain C string
    // early.
    EXPECT_EQ(ZOVAPush::hexString(std::string("\x0a\xff\x00\x10", 4)), "0aff0010");
    EXPECT_EQ(ZOVAPush::hexString(""), "");
}

TEST(ZOVAPushHelpers, AnAddressOtherThanHttpsIsNamedByItsSetting) {
    struct Case {
        kit::Json push;
        const char* setting;  // null: accepted
    };
    // The case of the scheme does not matter and a missing address is accepted; http and ftp are
    // both refused, under the name of the setting that holds them.
    const Case cases[] = {
        {{{"bindBase", "https://push.example/bind/"}, {"reportBase", "HTTPS://push.example/report/"}}, nullptr},
        {kit::Json::object(), nullptr},
        {{{"bindBase", "http://push.example/bind/"}, {"reportBase", "https://push.example/report/"}}, "push.bindBase"},
        {{{"bindBase", "https://push.example/bind/"}, {"reportBase", "http://push.example/report/"}}, "push.reportBase"},
        {{{"reportBase", "ftp://push.example/"}}, "push.reportBase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.push.dump());
        const auto setting = ZOVAPush::insecureAddressSetting(kit::Settings(kit::Json{{"push", c.push}}));
        EXPECT_EQ(setting.has_value(), c.setting != nullptr);
        if (setting && c.setting) {
            EXPECT_EQ(*setting, c.setting);
        }
    }
}

TEST(ZOVAPushHelpers, DefaultTypesFollowTheSystemVersion) {
    struct Case {
        const char* version;
        long types;
    };
    for (const auto& c : {Case{"9.3", 5}, Case{"8.0", 5}, Case{"7.1.2", 15}}) {
        // Each round builds its own runtime, which must exist before defaultPushtypes is called
        // because the system version comes from it. The result changes between 7.1.2 and 8.0.
        TestRuntime env(kit::Json{{"device", {{"systemVersion", c.version}}}});
        EXPECT_EQ(ZOVAPush::defaultPushtypes(), c.types) << c.version;
    }
}

class PushKeychainTest : public RuntimeTest {
protected:
    PushKeychain keychain_{env_.runtime().keychain(), env_.runtime().bundle().info().identifier};
};

TEST_F(PushKeychainTest, EmptyAndMissingItemsReadAsNoText) {
    EXPECT_FALSE(keychain_.text(kZOVAPushdeviceID));
    keychain_.setText(kZOVAPushdeviceID, "");
    EXPECT_FALSE(keychain_.text(kZOVAPushdeviceID));
    // The empty item does exist: data returns it, while text treats it like a missing one.
    EXPECT_EQ(keychain_.data(kZOVAPushdeviceID), "");
    keychain_.setText(kZOVAPushdeviceID, std::nullopt);  // writes nothing
    EXPECT_EQ(keychain_.data(kZOVAPushdeviceID), "");
}

TEST_F(PushKeychainTest, TimesRoundTripWithSixDecimals) {
    // The fraction .25 is exact in binary and fits in six decimals, so the value returns
    // unchanged; a finer fraction would be rounded.
    keychain_.setTime(kZOVAPushaliveTime, 1767225600.25);
    EXPECT_EQ(keychain_.text(kZOVAPushaliveTime), "1767225600.250000");
    EXPECT_DOUBLE_EQ(keychain_.time(kZOVAPushaliveTime), 1767225600.25);
    EXPECT_EQ(keychain_.time(kZOVAPushbindTokenTime), 0);
}

TEST_F(PushKeychainTest, ResetDeletesTheElevenItemsAndNothingElse) {
    ZOVAPush::resetPush();  // on an empty keychain: nothing happens
    for (const char* item : kZOVAPushItems) keychain_.setText(item, "value");
    auto& store = env_.runtime().keychain();
    const auto service = env_.runtime().bundle().info().identifier;
    // A foreign item under the same service name shows that the reset deletes item by item and not
    // by service.
    store.setGenericPassword(service, "UUID", "keep");

    ZOVAPush::resetPush();

    for (const char* item : kZOVAPushItems) EXPECT_FALSE(keychain_.data(item)) << item;
    EXPECT_EQ(store.genericPassword(service, "UUID"), "keep");
}

TEST_F(PushKeychainTest, TokenBytesAreKeptExactly) {
    const std::string token("\x00\x01\xfe\xff", 4);
    keychain_.setData(kZOVAPushtoken, token);
    EXPECT_EQ(keychain_.data(kZOVAPushtoken), token);
}

}  // namespace
