#pragma once

#include "crm/ZVCRMPageReporting.h"
#include "foundation/ui/ZVBaseWebController.h"
#include "platform/core/TimerHandle.h"

#include <string>

// "收款": the payment-collection page. When it loads, the screen asks the operator's API
// ("api/phone/opportunity/getpayurl") for the salesperson's page address and payment data and
// loads that page; a failed request leaves the page empty.
//
// The page's flow is watched on the page's own site only (the scheme, host and port of the first
// page):
// - the first navigation to its offline scan-to-pay page ("…/offLineScanPay") is refused and,
//   50 ms later, the same address with the payment data added as the query value "bspData" is
//   loaded instead; that and every later offline scan-to-pay navigation pass;
// - the first navigation to its success page ("…/wxOffLineScanSuccess") shows the alert
//   "支付成功~", whose "确定" closes the screen; later ones show nothing.
// Elsewhere every navigation passes untouched. The payment data is never written to the console.
// Reports the analytics page "page_view_charge". Main thread only.
class ZVChargeViewController : public ZVBaseWebController, public ZVCRMPageReporting {
public:
    static constexpr const char* kClassName = "ZVChargeViewController";
    static constexpr const char* kTitle = "收款";
    static constexpr const char* kPageName = "page_view_charge";
    static constexpr const char* kPayUrlPath = "api/phone/opportunity/getpayurl";
    static constexpr const char* kOffLineScanPayKey = "offLineScanPay";
    static constexpr const char* kSuccessKey = "wxOffLineScanSuccess";
    static constexpr const char* kAlertTitle = "提示";
    static constexpr const char* kAlertMessage = "支付成功~";
    static constexpr const char* kAlertButton = "确定";
    // Between refusing the offline scan-to-pay page and loading it with the payment data.
    static constexpr double kRewriteDelay = 0.05;

    const std::string& firstPageUrl() const { return firstPageUrl_; }
    const std::string& bspData() const { return bspData_; }
    bool needPrevent() const { return needPrevent_; }
    bool shownAlertView() const { return shownAlertView_; }
    const std::string& offLineScanPayUrl() const { return offLineScanPayUrl_; }

    // The address with the payment data added as the query value "bspData" (percent-escaped),
    // after "&" or, when the address has no query, after "?"; a fragment stays at the end.
    static std::string addingPaymentData(const std::string& url, const std::string& bspData);
    // "scheme://host:port" of an absolute address in lower case, or the empty text.
    static std::string originOf(const std::string& url);

    // The "getpayurl" reply's data: keeps "payurl" as the first page and "bspData" as the payment
    // data, and loads the first page.
    void didLoadPayUrl(const kit::Json& data);

    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView& webView, const std::string& url,
                                                         kit::WebNavigationType type) override;

    std::string className() const override { return kClassName; }

protected:
    void prepareRquestURL() override { setRequesturl(""); }
    double getWebContainerTopMargin() override { return 0; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void requestPayUrl();
    void showSuccessAlert();

    std::string firstPageUrl_;
    std::string bspData_;
    bool needPrevent_ = false;
    bool shownAlertView_ = false;
    std::string offLineScanPayUrl_;
    kit::ScopedTimer rewrite_;
};
