#pragma once

#include "platform/core/Json.h"
#include "sandbox/ApiRequest.h"
#include "sandbox/WebPage.h"

#include <functional>
#include <memory>
#include <string>

namespace sandbox {

class SampleApi;
class SandboxServer;

// The payment collection as the sandbox plays it: the API endpoint
// "api/phone/opportunity/getpayurl", which hands the signed-in salesperson the address of the
// payment page and their payment data ("bspData"), and the pages of the payment flow under
// "pay/mobile/": the first page ("charge") links to the offline scan-to-pay page
// ("offLineScanPay?..."), which shows the scan code and a link to the success page
// ("wxOffLineScanSuccess") only when it was loaded with the salesperson's payment data
// ("&bspData=", percent-escaped as a query value); with other data it refuses (403).
//
// The payment data is the salesperson id and a MAC under a secret made at start, so it holds
// "+" and "/" and "=": it arrives intact only when escaped. Thread-safe.
class PaymentService {
public:
    static constexpr const char* kPayUrlPattern = "api/phone/opportunity/getpayurl";
    static constexpr const char* kPagesPattern = "pay/mobile/([A-Za-z]+)";
    static constexpr const char* kFirstPage = "charge";
    static constexpr const char* kScanPage = "offLineScanPay";
    static constexpr const char* kSuccessPage = "wxOffLineScanSuccess";

    // `api` answers who is signed in from a device; `pageBase` gives the address under which the
    // pages are reached ("https://127.0.0.1:<port>/"), asked per request.
    PaymentService(std::shared_ptr<const SampleApi> api, std::function<std::string()> pageBase);

    void registerRoutes(SandboxServer& server) const;

    // The salesperson's payment data.
    std::string bspData(const std::string& userId) const;

    kit::Json payUrl(const ApiRequest& request) const;
    WebPage page(const WebPageRequest& request) const;

private:
    std::shared_ptr<const SampleApi> api_;
    std::function<std::string()> pageBase_;
    std::string secret_;
};

}  // namespace sandbox
