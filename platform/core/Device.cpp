/*
 * Supplies the values a device description is built from: the screen out of the settings, language
 * tags out of the environment and the hardware name out of uname. Missing input falls back to a
 * default, while a screen setting that fails the range checks comes back as no metrics plus an
 * error text. The current device itself is read from the running Runtime.
 */
#include "platform/core/Device.h"

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

#include <cstdlib>
#include <sys/utsname.h>

namespace kit {
namespace {

// "zh_CN.UTF-8@variant" → "zh-CN"; "C" and "POSIX" are not languages.
std::string languageTag(std::string locale) {
    // Without a '.' or '@', find_first_of gives npos and substr keeps the whole name.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    for (auto& c : locale) {
        if (c == '_') c = '-';
    }
    return locale;
}

}  // namespace

const Device& Device::currentDevice() { return Runtime::current().device(); }

std::optional<Device::ScreenMetrics> Device::screenFromSettings(const Settings& settings, std::string& error) {
    constexpr const char* kKey = "device.screen";
    if (!settings.contains(kKey)) {
        return ScreenMetrics{};
    }
    const auto width = settings.number("device.screen.width");
    const auto height = settings.number("device.screen.height");
    const auto scale = settings.number("device.screen.scale");
    const auto within = [](const std::optional<double>& value, double low, double high) {
        return value && *value >= low && *value <= high;
    };
    // An empty optional fails the check, and so does NaN, whose comparisons are false; the bounds
    // themselves pass.
    if (!within(width, 1, 4096) || !within(height, 1, 4096) || !within(scale, 1, 4)) {
        error = std::string("the setting \"") + kKey +
                "\" must be {\"width\": W, \"height\": H, \"scale\": S} in points (1 to 4096) and a scale from 1 to 4";
        return std::nullopt;
    }
    return ScreenMetrics{*width, *height, *scale};
}

std::vector<std::string> Device::languagesFromEnvironment() {
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string all(list);
        std::size_t start = 0;
        // For "zh_CN:en" (8 characters) the pieces are 0 to 5 and 6 to 8; start then becomes 9 and
        // ends the loop. Empty pieces, as between two colons, give no tag.
        while (start <= all.size()) {
            const auto end = std::min(all.find(':', start), all.size());
            if (auto tag = languageTag(all.substr(start, end - start)); !tag.empty()) {
                languages.push_back(std::move(tag));
            }
            start = end + 1;
        }
    }
    if (languages.empty()) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(name); value && *value) {
                // A value such as "C" gives no tag, so the search goes on to the next variable.
                if (auto tag = languageTag(value); !tag.empty()) {
                    languages.push_back(std::move(tag));
                    break;
                }
            }
        }
    }
    if (languages.empty()) languages.emplace_back("en");
    return languages;
}

std::string Device::hostMachine() {
    utsname name{};
    if (::uname(&name) != 0) return "unknown";
    return name.machine;
}

}  // namespace kit
