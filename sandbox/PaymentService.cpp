/*
 * Plays a payment from the API call to the success page without storing anything per payment.
 * payUrl gives a signed-in account the first page's address and, separately, its payment data. The
 * first page links to the scan page without that data, so whoever loads the scan page must append
 * it. The scan page recomputes the data from bspId to check it, then links to the success page.
 * The order number travels from page to page in the query.
 */
#include "sandbox/PaymentService.h"

#include "sandbox/ApiReply.h"
#include "sandbox/HtmlPage.h"
#include "sandbox/SampleApi.h"
#include "sandbox/SandboxCrypto.h"
#include "sandbox/SandboxServer.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>

namespace sandbox {
namespace {

// The first page puts this same number in each scan link; the later pages read it back from their
// address.
constexpr const char* kPaymentOrder = "20261217001";

// A missing parameter reads as empty, so callers that need a value test only for empty.
std::string paymentParameter(const WebPageRequest& request, const char* key) {
    const auto found = request.parameters.find(key);
    return found == request.parameters.end() ? std::string() : found->second;
}

// The text as one query value: every byte but ASCII letters, digits and "-", ".", "_", "~" escaped.
std::string paymentQueryValue(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // The byte must be unsigned: a negative char from UTF-8 text would make the shift below index
    // outside kDigits. For example, "+" is 0x2B and becomes "%2B".
    for (const unsigned char c : text) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kDigits[c >> 4];
            escaped += kDigits[c & 0x0f];
        }
    }
    return escaped;
}

}  // namespace

// The secret is drawn anew for each service object, so payment data from an earlier one no longer
// matches.
PaymentService::PaymentService(std::shared_ptr<const SampleApi> api, std::function<std::string()> pageBase)
    : api_(std::move(api)), pageBase_(std::move(pageBase)), secret_(SandboxCrypto::randomBytes(32)) {}

void PaymentService::registerRoutes(SandboxServer& server) const {
    // Both handlers capture the bare this pointer, so the service must outlive the server's use of
    // them.
    server.route("POST", kPayUrlPattern, [this](const ApiRequest& request) { return payUrl(request); });
    server.page(kPagesPattern, [this](const WebPageRequest& request) { return page(request); });
}

// The same id gives the same result for the life of this object, which lets page check the data by
// computing it again.
std::string PaymentService::bspData(const std::string& userId) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    std::size_t length = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, secret_.data(), secret_.size(),
                   reinterpret_cast<const unsigned char*>(userId.data()), userId.size(), mac.data(), mac.size(),
                   &length)) {
        return {};
    }
    // Only the first length bytes are encoded, 32 for SHA-256, as the array has room for the
    // largest digest.
    return userId + "+/" + SandboxCrypto::base64Encode(std::string_view(reinterpret_cast<const char*>(mac.data()), length));
}

kit::Json PaymentService::payUrl(const ApiRequest& request) const {
    const SampleAccounts::Account* account = api_->sessionOf(request);
    if (!account) return ApiReply::expired();
    // The account check above must come first, since account is null without a session.
    if (ApiReply::text(request, "bspId") != account->userId) return ApiReply::refuse(ApiReply::kAccountMismatch);
    const std::string address =
        pageBase_() + "pay/mobile/" + kFirstPage + "?bspId=" + paymentQueryValue(account->userId);
    return ApiReply::ok(kit::Json{{"payurl", address}, {"bspData", bspData(account->userId)}});
}

WebPage PaymentService::page(const WebPageRequest& request) const {
    // The route pattern has one group, letters only, which supplies this capture.
    const std::string& which = request.captures.at(0);
    const std::string bspId = paymentParameter(request, "bspId");
    const std::string order = paymentParameter(request, "order");
    const std::string seller = "<div class=\"card\"><span class=\"key\">销售编号</span>" + HtmlPage::escape(bspId) +
                             "</div>";
    if (which == kFirstPage && !bspId.empty()) {
        std::string scan = kScanPage;  // appended in steps: GCC 12 misreads the chained form
        // Values are percent-escaped here for the query, and the finished address is HTML-escaped
        // below for the href attribute; each layer needs its own escaping.
        scan += "?bspId=";
        scan += paymentQueryValue(bspId);
        scan += "&order=";
        scan += kPaymentOrder;
        return HtmlPage::make(200, "收款", "<a class=\"action\" id=\"scan\" href=\"" + HtmlPage::escape(scan) +
                                               "\">扫码收款</a>" + seller);
    }
    if (which == kScanPage && !bspId.empty()) {
        // Looked up directly because absent and empty differ here: absent data gives the waiting
        // page with status 200, while an empty value goes on to the comparison.
        const auto data = request.parameters.find("bspData");
        if (data == request.parameters.end()) {
            return HtmlPage::make(200, "扫码收款", "<div class=\"card\" id=\"waiting\">缺少收款信息</div>");
        }
        if (data->second != bspData(bspId)) {
            return HtmlPage::make(403, "扫码收款", "<div class=\"card error\">收款信息无效</div>");
        }
        std::string success = kSuccessPage;
        success += "?order=";
        success += paymentQueryValue(order);
        return HtmlPage::make(200, "扫码收款", "<a class=\"action confirm\" id=\"paid\" href=\"" + HtmlPage::escape(success) +
                                                   "\">顾客已付款</a><div class=\"card\">请顾客扫码付款，订单 " +
                                                   HtmlPage::escape(order) + "</div>");
    }
    if (which == kSuccessPage) {
        return HtmlPage::make(200, "支付成功", "<div class=\"card\" id=\"done\">支付成功，订单 " +
                                                   HtmlPage::escape(order) + "</div>");
    }
    // Unknown page names end here, as do the first and scan pages when bspId is missing or empty.
    return HtmlPage::make(404, "收款", "<div class=\"card error\">页面不存在</div>");
}

}  // namespace sandbox
