#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kit {

class Settings;

// The device the client believes it runs on. The machine identifier is a setting, since this
// machine would report its own architecture.
class Device {
public:
    // The screen in points (portrait) and pixels per point.
    struct ScreenMetrics {
        double width = 375;
        double height = 667;
        double scale = 2;
    };

    struct Description {
        std::string machine;        // e.g. "iPhone7,2"
        std::string systemVersion;  // e.g. "9.3"
        std::string identifierForVendor;
        std::vector<std::string> preferredLanguages;  // e.g. {"zh-Hans-CN", "en"}
        ScreenMetrics screen;
    };

    explicit Device(Description description) : description_(std::move(description)) {}

    // The device of the current runtime.
    static const Device& currentDevice();

    const std::string& machine() const { return description_.machine; }
    std::string systemName() const { return "iOS"; }
    const std::string& systemVersion() const { return description_.systemVersion; }
    const std::string& identifierForVendor() const { return description_.identifierForVendor; }
    const std::vector<std::string>& preferredLanguages() const { return description_.preferredLanguages; }
    const ScreenMetrics& screen() const { return description_.screen; }

    // The screen of the setting "device.screen" ({"width": 320, "height": 568, "scale": 2}); the
    // default screen without the setting. Nothing, with the reason in `error`, when the setting is
    // not an object of positive sizes up to 4096 points and a scale from 1 to 4.
    static std::optional<ScreenMetrics> screenFromSettings(const Settings& settings, std::string& error);

    // Language tags from $LANGUAGE, $LC_ALL, $LC_MESSAGES or $LANG ("zh_CN.UTF-8" gives "zh-CN");
    // "en" when none is set.
    static std::vector<std::string> languagesFromEnvironment();
    // The machine's own hardware name (uname), the fallback when no setting names one.
    static std::string hostMachine();

private:
    Description description_;
};

}  // namespace kit
