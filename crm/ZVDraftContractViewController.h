#pragma once

#include "foundation/ui/ZVBaseWebController.h"

#include <memory>
#include <string>

// "拟定合同": the e-contract service's page for drawing up a contract for a user of an
// opportunity's customer. The opportunity detail makes it with the chosen user's id and name and
// the customer's name and pushes it; the page opens with a contract token naming the signed-in
// salesperson and those three. The navigation bar is hidden while it shows; the page's
// "native://back" closes it. Main thread only.
class ZVDraftContractViewController : public ZVBaseWebController {
public:
    static constexpr const char* kClassName = "ZVDraftContractViewController";
    static constexpr const char* kTitle = "拟定合同";
    static constexpr const char* kPagePath = "/econtractmobile/contract/create/addHYContractMobile";
    static constexpr double kTopMargin = 20;

    ZVDraftContractViewController() = default;
    // The screen for the opportunity's user `userId` named `userName` of the customer `companyName`.
    static std::shared_ptr<ZVDraftContractViewController> make(std::string userId, std::string userName,
                                                               std::string companyName);

    const std::string& userId() const { return userId_; }
    void setUserId(std::string userId) { userId_ = std::move(userId); }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    const std::string& companyName() const { return companyName_; }
    void setCompanyName(std::string companyName) { companyName_ = std::move(companyName); }

    // The token's plain text: the salesperson, the user and the customer.
    std::string p_getContractCraftData();

    std::string className() const override { return kClassName; }

protected:
    void prepareRquestURL() override;
    double getWebContainerTopMargin() override { return kTopMargin; }
    void viewDidLoad() override;

private:
    std::string userId_;
    std::string userName_;
    std::string companyName_;
};
