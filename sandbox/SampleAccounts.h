#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The salespeople who may sign in (accounts.json): each with the user record the sign-in reply
// sends and a salted PBKDF2 hash of the password; no password is kept in the clear.
class SampleAccounts {
public:
    struct Account {
        std::string username;
        std::string userId;
        std::int32_t productLine = 0;
        std::int32_t ownCityId = 0;
        std::string realname;
        kit::Json user;  // the user record, as sent

        std::string salt;  // bytes
        std::string hash;  // bytes
    };

    static std::optional<SampleAccounts> load(const std::filesystem::path& dataFolder, std::string& error);

    const std::vector<Account>& accounts() const { return accounts_; }
    const Account* find(std::string_view username) const;
    // The account when the name exists and the password matches its hash; null otherwise. Takes
    // the same time for an unknown name as for a wrong password.
    const Account* verify(std::string_view username, std::string_view password) const;

private:
    std::string derive(std::string_view password, std::string_view salt) const;

    int iterations_ = 0;
    std::vector<Account> accounts_;
};

}  // namespace sandbox
