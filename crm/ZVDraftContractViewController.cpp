/*
 * Builds a web page's address around a contract token: make() stores the user and customer, and
 * prepareRquestURL() later joins them with the signed-in user's id as the token's plain text, so a
 * value set after that call is not in the address it produced.
 */
#include "crm/ZVDraftContractViewController.h"

#include "crm/ContractToken.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Runtime.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<ZVDraftContractViewController> ZVDraftContractViewController::make(std::string userId,
                                                                                    std::string userName,
                                                                                    std::string companyName) {
    auto screen = std::make_shared<ZVDraftContractViewController>();
    screen->setUserId(std::move(userId));
    screen->setUserName(std::move(userName));
    screen->setCompanyName(std::move(companyName));
    return screen;
}

// With nobody signed in, or a user without an id, "saleId" is empty text. The key is present
// either way, and a name or id that was not set goes in as empty text too.
std::string ZVDraftContractViewController::p_getContractCraftData() {
    const auto user = param()->user();
    return ContractToken::plainText(kit::Json{{"saleId", user ? user->userId.value_or("") : std::string()},
                                              {"systemFlag", ContractToken::kSystemFlag},
                                              {"userName", userName_},
                                              {"userId", userId_},
                                              {"entName", companyName_}});
}

void ZVDraftContractViewController::prepareRquestURL() {
    setRequesturl(ContractToken::pageAddress(kit::Runtime::current().settings(), kPagePath, p_getContractCraftData()));
}

void ZVDraftContractViewController::viewDidLoad() {
    ZVBaseWebController::viewDidLoad();
    setTitle(kTitle);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}
