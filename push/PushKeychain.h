#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class Keychain;
}

// The push client's keychain items, in the order in which a reset deletes them.
inline constexpr const char* kZOVAPushaliveTime = "kZOVAPushaliveTime";
inline constexpr const char* kZOVAPushtoken = "kZOVAPushtoken";
inline constexpr const char* kZOVAPushbindTokenTime = "kZOVAPushbindTokenTime";
inline constexpr const char* kZOVAPushdeviceID = "kZOVAPushdeviceID";
inline constexpr const char* kZOVAPushShouldBindUserKey = "kZOVAPushShouldBindUserKey";
inline constexpr const char* kZOVAPushuserid = "kZOVAPushuserid";
inline constexpr const char* kZOVAPushlastBindUserId = "kZOVAPushlastBindUserId";
inline constexpr const char* kZOVAPushalias = "kZOVAPushalias";
inline constexpr const char* kZOVAPushlastBindAlias = "kZOVAPushlastBindAlias";
inline constexpr const char* kZOVAPushAliasBindFlag = "kZOVAPushAliasBindFlag";
inline constexpr const char* kZOVAPushUseridBindFlag = "kZOVAPushUseridBindFlag";

inline constexpr std::array<const char*, 11> kZOVAPushItems{
    kZOVAPushaliveTime,
    kZOVAPushtoken,
    kZOVAPushbindTokenTime,
    kZOVAPushdeviceID,
    kZOVAPushShouldBindUserKey,
    kZOVAPushuserid,
    kZOVAPushlastBindUserId,
    kZOVAPushalias,
    kZOVAPushlastBindAlias,
    kZOVAPushAliasBindFlag,
    kZOVAPushUseridBindFlag,
};

// The push client's view of the keychain: generic-password items whose service is the
// application's identifier and whose account is the item's name. A failed read counts as a
// missing item; the results of writes and deletes are not looked at. Thread-safe.
class PushKeychain {
public:
    PushKeychain(kit::Keychain& keychain, std::string service);

    // The item as text; nothing when it is missing or empty.
    std::optional<std::string> text(std::string_view account) const;
    // The item's bytes; nothing when it is missing.
    std::optional<std::string> data(std::string_view account) const;
    // Replaces or adds the item; nothing is written for a missing value.
    void setText(std::string_view account, const std::optional<std::string>& text);
    void setData(std::string_view account, const std::optional<std::string>& data);
    void remove(std::string_view account);

    // A time item: seconds since 1970, written "%lf" and read back as a double (0 when missing).
    double time(std::string_view account) const;
    void setTime(std::string_view account, double secondsSince1970);

private:
    kit::Keychain& keychain_;
    std::string service_;
};
