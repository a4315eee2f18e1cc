/*
 * Stores and reads back the sign-in card's account name and picture addresses in a key space
 * shared with the client's own settings. Writing and reading a picture both go through
 * isReservedKey, so a name that matches a setting is skipped on both sides, while the last account
 * name lives under its own fixed key.
 */
#include "app/login/LoginDefaults.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVAPIAddress.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

#include <array>

void LoginDefaults::save(kit::UserDefaults& defaults, const std::string& userName, const std::string& userPic) {
    // Only the picture entry depends on this test: a reserved name is still written as the last
    // account name below.
    if (!isReservedKey(userName)) {
        if (userPic.empty()) {
            defaults.removeObjectForKey(userName);
        } else {
            defaults.setString(userPic, userName);
        }
        defaults.synchronize();
    }
    defaults.setString(userName, kUserNameKey);
    defaults.synchronize();
}

std::optional<std::string> LoginDefaults::lastUserName(const kit::UserDefaults& defaults) {
    const auto value = defaults.objectForKey(kUserNameKey);
    // The type is tested before get_ref, which fits only a value that holds text.
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> LoginDefaults::pictureAddress(const kit::UserDefaults& defaults,
                                                         const std::string& userName) {
    if (isReservedKey(userName)) return std::nullopt;
    const auto value = defaults.objectForKey(userName);
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) return std::nullopt;
    return value->get<std::string>();
}

// Fixed keys must match exactly. kUserNameKey is among them because save writes that key last, and
// would replace a picture stored for an account called "userName".
bool LoginDefaults::isReservedKey(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kOwnKeys{
        kUserNameKey,
        ZVAPIAddress::kIsHttpsKey,
        ZVAnalytics::kIsLocatingKey,
        ZVAnalytics::kFromPageKey,
        RequestMaker::kAllCityListVersionKey,
        RequestMaker::kCityListVersionKey,
        RequestMaker::kCateListVersionKey,
        RequestMaker::kProductCityIdKey,
        RequestMaker::kProductCateIdKey,
    };
    for (const auto key : kOwnKeys) {
        if (name == key) return true;
    }
    // The statistics keep their versions under "cacheVersion_..." too, and the analytics the
    // opening time of each page under "<page>startDate".
    return kit::hasPrefix(name, "cacheVersion_") || kit::hasSuffix(name, ZVAnalytics::kStartDateSuffix);
}
