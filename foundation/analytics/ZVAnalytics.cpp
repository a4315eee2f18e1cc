#include "foundation/analytics/ZVAnalytics.h"

#include "platform/core/Device.h"
#include "platform/core/Text.h"

#include <array>
#include <string_view>

namespace {

struct DeviceName {
    std::string_view machine;
    std::string_view name;
};

// Names go into the comma-separated request token, so none may contain ",".
constexpr std::array<DeviceName, 51> kDeviceNames = {{
    {"i386", "iPhone Simulator"},
    {"x86_64", "iPhone Simulator"},
    {"iPhone1,1", "iPhone 2G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4(GSM)"},
    {"iPhone3,2", "iPhone 4(GSM Rev A)"},
    {"iPhone3,3", "iPhone 4(CDMA)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5(GSM)"},
    {"iPhone5,2", "iPhone 5(GSM+CDMA)"},
    {"iPhone5,3", "iPhone 5c(GSM)"},
    {"iPhone5,4", "iPhone 5c(GSM+CDMA)"},
    {"iPhone6,1", "iPhone 5s(GSM)"},
    {"iPhone6,2", "iPhone 5s(GSM+CDMA)"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6"},
    {"iPhone8,1", "iphone 6s"},
    {"iPhone8,2", "iphone 6s Plus"},
    {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"},
    {"iPad1,1", "iPad"},
    {"iPad2,1", "iPad 2(WiFi)"},
    {"iPad2,2", "iPad 2(GSM)"},
    {"iPad2,3", "iPad 2(CDMA)"},
    {"iPad2,4", "iPad 2(WiFi + New Chip)"},
    {"iPad3,1", "iPad 3(WiFi)"},
    {"iPad3,2", "iPad 3(GSM+CDMA)"},
    {"iPad3,3", "iPad 3(GSM)"},
    {"iPad3,4", "iPad 4(WiFi)"},
    {"iPad3,5", "iPad 4(GSM)"},
    {"iPad3,6", "iPad 4(GSM+CDMA)"},
    {"iPad4,1", "iPad Air(WiFi)"},
    {"iPad4,2", "iPad Air(Cellular)"},
    {"iPad4,3", "iPad Air(China)"},
    {"iPad4,4", "iPad mini 2 (WiFi)"},
    {"iPad4,5", "iPad mini 2 (Cellular)"},
    {"iPad4,6", "iPad mini 2 (China)"},
    {"iPad4,7", "iPad mini 3 (WiFi)"},
    {"iPad4,8", "iPad mini 3 (Cellular)"},
    {"iPad4,9", "iPad mini 3 (China)"},
    {"iPad5,1", "iPad mini 4 (WiFi)"},
    {"iPad5,2", "iPad mini 4 (Cellular)"},
    {"iPad5,3", "iPad Air 2(WiFi)"},
    {"iPad5,4", "iPad Air 2(Cellular)"},
    {"iPad2,5", "iPad mini (WiFi)"},
    {"iPad2,6", "iPad mini (GSM)"},
    {"iPad2,7", "ipad mini (GSM+CDMA)"},
}};

}  // namespace

std::string ZVAnalytics::deviceString() {
    const std::string& machine = kit::Device::currentDevice().machine();
    for (const auto& row : kDeviceNames) {
        if (row.machine == machine) return std::string(row.name);
    }
    return kit::replaceAll(machine, ",", "-");
}
