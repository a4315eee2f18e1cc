#pragma once

#include <string>
#include <vector>

namespace kit {

// The device the client believes it runs on. The machine identifier is a setting, since this
// machine would report its own architecture.
class Device {
public:
    struct Description {
        std::string machine;        // e.g. "iPhone7,2"
        std::string systemVersion;  // e.g. "9.3"
        std::string identifierForVendor;
        std::vector<std::string> preferredLanguages;  // e.g. {"zh-Hans-CN", "en"}
    };

    static constexpr double kScreenWidth = 375;   // points
    static constexpr double kScreenHeight = 667;  // points
    static constexpr double kScreenScale = 2;

    explicit Device(Description description) : description_(std::move(description)) {}

    // The device of the current runtime.
    static const Device& currentDevice();

    const std::string& machine() const { return description_.machine; }
    std::string systemName() const { return "iOS"; }
    const std::string& systemVersion() const { return description_.systemVersion; }
    const std::string& identifierForVendor() const { return description_.identifierForVendor; }
    const std::vector<std::string>& preferredLanguages() const { return description_.preferredLanguages; }

    // Language tags from $LANGUAGE, $LC_ALL, $LC_MESSAGES or $LANG ("zh_CN.UTF-8" gives "zh-CN");
    // "en" when none is set.
    static std::vector<std::string> languagesFromEnvironment();
    // The machine's own hardware name (uname), the fallback when no setting names one.
    static std::string hostMachine();

private:
    Description description_;
};

}  // namespace kit
