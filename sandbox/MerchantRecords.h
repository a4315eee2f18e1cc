#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// What the qualification check looks up (documents.json): the business register of companies by
// name, and the merchants' accounts on the operator's site with the identity registered for each
// and whether a mobile number is verified. Remembers which merchants finished the quick identity
// certification while the sandbox runs. Thread-safe.
class MerchantRecords {
public:
    struct Company {
        std::string corpName;
        std::string regNumber;
        std::string legalPersonName;
        std::string fromTimeDate;
        std::string toTimeDate;
    };

    struct Merchant {
        std::string account;
        std::string corpName;
        std::string name;
        std::string identityCard;
        bool mobileVerified = false;
    };

    // The records, or null with `error` set to one line.
    static std::unique_ptr<MerchantRecords> load(const std::filesystem::path& dataFolder, std::string& error);

    MerchantRecords(const MerchantRecords&) = delete;
    MerchantRecords& operator=(const MerchantRecords&) = delete;

    // The application id of the credit-authorisation service.
    const std::string& creditAppId() const { return creditAppId_; }

    const Company* company(std::string_view corpName) const;
    const Merchant* merchant(std::string_view account) const;

    void markCertified(const std::string& account);
    bool isCertified(const std::string& account) const;

private:
    MerchantRecords() = default;

    std::string creditAppId_;
    std::vector<Company> companies_;
    std::vector<Merchant> merchants_;

    mutable std::mutex mutex_;
    std::set<std::string> certified_;
};

}  // namespace sandbox
