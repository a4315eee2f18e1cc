#include "foundation/analytics/ZVAnalytics.h"

#include "platform/core/Text.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string deviceStringOn(const std::string& machine) {
    zova::test::TestRuntime env(kit::Json{{"device", {{"machine", machine}}}});
    return ZVAnalytics::deviceString();
}

TEST(ZVAnalyticsTest, NamesTheDeviceModel) {
    const struct {
        const char* machine;
        const char* name;
    } cases[] = {
        {"iPhone7,2", "iPhone 6"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,1", "iphone 6s"},
        {"iPhone8,2", "iphone 6s Plus"},
        {"x86_64", "iPhone Simulator"},
        {"i386", "iPhone Simulator"},
        {"iPhone3,2", "iPhone 4(GSM Rev A)"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad2,4", "iPad 2(WiFi + New Chip)"},
        {"iPad2,7", "ipad mini (GSM+CDMA)"},
        {"iPhone6,2", "iPhone 5s(GSM+CDMA)"},
        {"iPad5,4", "iPad Air 2(Cellular)"},
        {"iPhone9,3", "iPhone9-3"},
        {"iPad13,1,2", "iPad13-1-2"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(deviceStringOn(c.machine), c.name) << c.machine;
}

TEST(ZVAnalyticsTest, NamesEveryListedModelWithoutAComma) {
    const char* machines[] = {
        "i386",      "x86_64",    "iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2",
        "iPhone3,3", "iPhone4,1", "iPhone5,1", "iPhone5,2", "iPhone5,3", "iPhone5,4", "iPhone6,1",
        "iPhone6,2", "iPhone7,1", "iPhone7,2", "iPhone8,1", "iPhone8,2", "iPod1,1",   "iPod2,1",
        "iPod3,1",   "iPod4,1",   "iPod5,1",   "iPad1,1",   "iPad2,1",   "iPad2,2",   "iPad2,3",
        "iPad2,4",   "iPad3,1",   "iPad3,2",   "iPad3,3",   "iPad3,4",   "iPad3,5",   "iPad3,6",
        "iPad4,1",   "iPad4,2",   "iPad4,3",   "iPad4,4",   "iPad4,5",   "iPad4,6",   "iPad4,7",
        "iPad4,8",   "iPad4,9",   "iPad5,1",   "iPad5,2",   "iPad5,3",   "iPad5,4",   "iPad2,5",
        "iPad2,6",   "iPad2,7",
    };
    static_assert(std::size(machines) == 51);
    for (const char* machine : machines) {
        const auto name = deviceStringOn(machine);
        EXPECT_EQ(name.find(','), std::string::npos) << machine << " gives " << name;
        EXPECT_NE(name, kit::replaceAll(machine, ",", "-")) << machine << " has no name of its own";
    }
}

}  // namespace
