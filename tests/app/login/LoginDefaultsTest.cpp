#include "app/login/LoginDefaults.h"

#include "platform/core/UserDefaults.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginDefaultsTest, WritesTheNameAndThePictureButNeverOverAnOwnKey) {
    zova::test::TestRuntime env;
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    EXPECT_FALSE(LoginDefaults::lastUserName(defaults));

    LoginDefaults::save(defaults, "zhangwei", "https://img.example/z.png");
    EXPECT_EQ(LoginDefaults::lastUserName(defaults), "zhangwei");
    EXPECT_EQ(defaults.stringForKey("zhangwei"), "https://img.example/z.png");
    EXPECT_EQ(LoginDefaults::pictureAddress(defaults, "zhangwei"), "https://img.example/z.png");

    // A later sign-in without a picture removes the entry.
    LoginDefaults::save(defaults, "zhangwei", "");
    EXPECT_FALSE(defaults.objectForKey("zhangwei"));
    EXPECT_FALSE(LoginDefaults::pictureAddress(defaults, "zhangwei"));

    // A value that is not a non-empty text is no picture.
    defaults.setInteger(7, "liuyang");
    EXPECT_FALSE(LoginDefaults::pictureAddress(defaults, "liuyang"));

    // Names that spell one of the client's own keys leave that setting alone.
    defaults.setBool(true, "Kovra_IsHttps");
    defaults.setString("20160301", "cacheVersion_citylist");
    defaults.setDouble(12.5, "page_view_loginstartDate");
    for (const char* name : {"Kovra_IsHttps", "cacheVersion_citylist", "page_view_loginstartDate", "userName"}) {
        LoginDefaults::save(defaults, name, "");
        EXPECT_EQ(LoginDefaults::lastUserName(defaults), name);
        EXPECT_FALSE(LoginDefaults::pictureAddress(defaults, name)) << name;
    }
    EXPECT_TRUE(defaults.boolForKey("Kovra_IsHttps"));
    EXPECT_EQ(defaults.stringForKey("cacheVersion_citylist"), "20160301");
    EXPECT_EQ(defaults.doubleForKey("page_view_loginstartDate"), 12.5);
}

}  // namespace
