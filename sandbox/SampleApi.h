#pragma once

#include "platform/core/Json.h"
#include "sandbox/ApiRequest.h"
#include "sandbox/CategoryDirectory.h"
#include "sandbox/CityDirectory.h"
#include "sandbox/DeviceSessions.h"
#include "sandbox/LogUploadStore.h"
#include "sandbox/MerchantRecords.h"
#include "sandbox/OpenSslHandles.h"
#include "sandbox/PriceTable.h"
#include "sandbox/SampleAccounts.h"
#include "sandbox/ShopDirectory.h"
#include "sandbox/StatisticsSource.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace sandbox {

// The operator's API as the sandbox plays it, on the sample data of the data folder: sign-in, the
// city and category lists, the statistics, the shops around and a shop's detail, the document
// checks and uploads, the price list and the analytics log upload.
//
// Sign-in reads the RSA-encrypted password with the sign-in key and checks it against the
// account's hash; it then ties the device (the identifier in the request token) to the account.
// Every other endpoint but the log upload needs such a session, and checks the ids a request
// carries (product line, salesperson id and account name) against the account of its device:
// no session is answered "ret" 8 (expired), a mismatch is refused.
//
// The lists and statistics follow the response-cache protocol: a request whose version element
// is the current one gets {"cacheCode": 0, "cacheVersion": v}; any other gets the whole payload
// with "cacheCode" 1.
//
// Handlers run on the server's worker threads, several at once; the data is read-only after
// load and the few things that change (sessions, certifications, kept logs) are locked.
class SampleApi : public std::enable_shared_from_this<SampleApi> {
public:
    static constexpr int kRetRefused = 1;
    static constexpr int kRetSessionExpired = 8;

    using RouteSink = std::function<void(std::string method, std::string pattern, ApiHandler handler)>;

    // Loads the sample data. `signInKey` (not owned; it must outlive the API) opens the passwords.
    // On failure returns null with `error` set to one line.
    static std::shared_ptr<SampleApi> load(const std::filesystem::path& dataFolder, EVP_PKEY* signInKey,
                                           std::string& error);

    SampleApi(const SampleApi&) = delete;
    SampleApi& operator=(const SampleApi&) = delete;

    // Hands every endpoint to the sink: method, pattern over the path (see SandboxServer::route)
    // and handler. The handlers hold this API.
    void registerRoutes(const RouteSink& sink);

    const SampleAccounts& accounts() const { return accounts_; }
    const CityDirectory& cities() const { return cities_; }
    const CategoryDirectory& categories() const { return categories_; }
    const ShopDirectory& shops() const { return shops_; }
    const StatisticsSource& statistics() const { return statistics_; }
    const MerchantRecords& merchants() const { return *merchants_; }
    const LogUploadStore& logUploads() const { return logUploads_; }
    // The account signed in from the request's device, or null; other services check with it.
    const SampleAccounts::Account* signedInAccount(const ApiRequest& request) const { return sessionOf(request); }

    // The account signed in from the request's device, or null.
    const SampleAccounts::Account* sessionOf(const ApiRequest& request) const;

private:
    SampleApi(EVP_PKEY* signInKey, SampleAccounts accounts, CityDirectory cities, CategoryDirectory categories,
              StatisticsSource statistics, ShopDirectory shops, std::unique_ptr<MerchantRecords> merchants,
              PriceTable prices);

    // Sign-in and selection lists (SampleApiSelection.cpp).
    kit::Json signIn(const ApiRequest& request);
    kit::Json allCityList(const ApiRequest& request) const;
    kit::Json cityList(const ApiRequest& request) const;
    kit::Json cateList(const ApiRequest& request) const;

    // Statistics, shops around and shop detail (SampleApiInsight.cpp).
    kit::Json statistic(const ApiRequest& request, StatisticsSource::Kind kind) const;
    kit::Json shopsAround(const ApiRequest& request) const;
    kit::Json shopDetail(const ApiRequest& request) const;

    // Document checks, uploads, price list and log upload (SampleApiServices.cpp).
    kit::Json companyInfo(const ApiRequest& request) const;
    kit::Json identityLookup(const ApiRequest& request) const;
    kit::Json bindCheck(const ApiRequest& request) const;
    kit::Json authCheck(const ApiRequest& request) const;
    kit::Json mobileCheck(const ApiRequest& request) const;
    kit::Json certificationReport(const ApiRequest& request);
    kit::Json licenceUpload(const ApiRequest& request) const;
    kit::Json identityUpload(const ApiRequest& request) const;
    kit::Json priceList(const ApiRequest& request) const;
    kit::Json logUpload(const ApiRequest& request);

    EVP_PKEY* signInKey_;
    SampleAccounts accounts_;
    CityDirectory cities_;
    CategoryDirectory categories_;
    StatisticsSource statistics_;
    ShopDirectory shops_;
    std::unique_ptr<MerchantRecords> merchants_;
    PriceTable prices_;
    std::string creditSignKey_;  // signs the credit parameters; made at load

    DeviceSessions sessions_;
    LogUploadStore logUploads_;
};

}  // namespace sandbox
