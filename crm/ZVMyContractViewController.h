#pragma once

#include "crm/ZVCRMPageReporting.h"
#include "foundation/ui/ZVBaseWebController.h"

#include <string>

// "我的合同": the e-contract service's list of the signed-in salesperson's contracts, opened with a
// contract token naming the salesperson. The navigation bar is hidden while it shows; the page's
// "native://back" closes it. Reports the analytics page "page_view_contact". Main thread only.
class ZVMyContractViewController : public ZVBaseWebController, public ZVCRMPageReporting {
public:
    static constexpr const char* kClassName = "ZVMyContractViewController";
    static constexpr const char* kTitle = "我的合同";
    static constexpr const char* kPageName = "page_view_contact";
    static constexpr const char* kPagePath = "/econtractmobile/contract/my/searchHYContractMobile";
    static constexpr double kTopMargin = 20;

    // The token's plain text: the salesperson.
    std::string p_getParamterJsonDate();

    std::string className() const override { return kClassName; }

protected:
    void prepareRquestURL() override;
    double getWebContainerTopMargin() override { return kTopMargin; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
