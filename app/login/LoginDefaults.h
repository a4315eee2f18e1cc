#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {
class UserDefaults;
}

// What a successful sign-in leaves in the user defaults, read back by the sign-in card at the next
// launch: under the account name exactly as typed, that account's picture address (removed when
// the reply has none), and under "userName" the account name. Both are written at every successful
// sign-in, picture first, each followed by a synchronise. The password is never stored.
//
// An account name that spells one of the client's own keys ("Kovra_IsHttps", "isLocating", the
// list versions, ...) gets no picture entry and none is read for it, so that a name cannot
// overwrite or remove a setting. Thread-safe, as the user defaults are.
class LoginDefaults {
public:
    static constexpr const char* kUserNameKey = "userName";

    // Writes both entries for a successful sign-in.
    static void save(kit::UserDefaults& defaults, const std::string& userName, const std::string& userPic);

    // The account name of the last successful sign-in, when it is a non-empty text.
    static std::optional<std::string> lastUserName(const kit::UserDefaults& defaults);
    // The stored picture address of the account, when it is a non-empty text.
    static std::optional<std::string> pictureAddress(const kit::UserDefaults& defaults, const std::string& userName);

    // Whether the name is one of the keys the client keeps its own settings under.
    static bool isReservedKey(std::string_view name);
};
