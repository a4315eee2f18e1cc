/*
 * Loads documents.json into lists of companies and merchants, answers lookups in them, and keeps a
 * set of certified accounts that grows at run time. The mutex guards only that set: the lists are
 * filled in load, before anyone else has the object, and stay unchanged afterwards. Lookups
 * therefore need no lock, and the pointers they return stay valid as long as the object lives.
 */
#include "sandbox/MerchantRecords.h"

#include "sandbox/SampleFile.h"

namespace sandbox {

std::unique_ptr<MerchantRecords> MerchantRecords::load(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "documents.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return nullptr;
    std::unique_ptr<MerchantRecords> loaded(new MerchantRecords);
    MerchantRecords& records = *loaded;
    if (const kit::Json* credit = kit::jsonMember(*root, "credit")) {
        records.creditAppId_ = SampleFile::text(*credit, "appId");
    }
    if (const kit::Json* companies = kit::jsonMember(*root, "companies"); companies && companies->is_array()) {
        for (const auto& entry : *companies) {
            records.companies_.push_back({SampleFile::text(entry, "corpName"), SampleFile::text(entry, "regNumber"),
                                          SampleFile::text(entry, "legalPersonName"),
                                          SampleFile::text(entry, "fromTimeDate"),
                                          SampleFile::text(entry, "toTimeDate")});
        }
    }
    if (const kit::Json* merchants = kit::jsonMember(*root, "merchants"); merchants && merchants->is_array()) {
        for (const auto& entry : *merchants) {
            const kit::Json* identity = kit::jsonMember(entry, "identity");
            const kit::Json* mobile = kit::jsonMember(entry, "mobileVerified");
            // A merchant without an identity is kept with an empty name and card. mobileVerified
            // needs a JSON true; the text "true" or the number 1 counts as false.
            records.merchants_.push_back({SampleFile::text(entry, "account"), SampleFile::text(entry, "corpName"),
                                          identity ? SampleFile::text(*identity, "name") : std::string(),
                                          identity ? SampleFile::text(*identity, "identityCard") : std::string(),
                                          mobile && mobile->is_boolean() && mobile->get<bool>()});
        }
    }
    // A section that is missing or not an array arrives here as an empty list and fails the load.
    if (records.creditAppId_.empty() || records.companies_.empty() || records.merchants_.empty()) {
        error = "sandbox: " + file.string() + " needs the credit app id, companies and merchants";
        return nullptr;
    }
    return loaded;
}

// Exact match; among duplicates the first in the file wins, and null means unknown.
const MerchantRecords::Company* MerchantRecords::company(std::string_view corpName) const {
    for (const auto& company : companies_) {
        if (company.corpName == corpName) return &company;
    }
    return nullptr;
}

const MerchantRecords::Merchant* MerchantRecords::merchant(std::string_view account) const {
    for (const auto& merchant : merchants_) {
        if (merchant.account == account) return &merchant;
    }
    return nullptr;
}

// The account is not checked against merchants_, and marking it twice changes nothing.
void MerchantRecords::markCertified(const std::string& account) {
    const std::lock_guard lock(mutex_);
    certified_.insert(account);
}

bool MerchantRecords::isCertified(const std::string& account) const {
    const std::lock_guard lock(mutex_);
    return certified_.contains(account);
}

}  // namespace sandbox
