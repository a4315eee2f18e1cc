/*
 * Builds the contract page's address from a token for the current user and ties the page's title,
 * hidden bar and analytics to the screen's life cycle.
 */
#include "crm/ZVMyContractViewController.h"

#include "crm/ContractToken.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Runtime.h"
#include "platform/ui/NavigationController.h"

std::string ZVMyContractViewController::p_getParamterJsonDate() {
    // With no user, or a user without an id, saleId becomes an empty string and the token is still
    // built.
    const auto user = param()->user();
    return ContractToken::plainText(
        kit::Json{{"saleId", user ? user->userId.value_or("") : std::string()}, {"systemFlag", ContractToken::kSystemFlag}});
}

void ZVMyContractViewController::prepareRquestURL() {
    // Escaped like the draft contract's address: a token whose text fills whole blocks ends in a blank.
    setRequesturl(ContractToken::pageAddress(kit::Runtime::current().settings(), kPagePath, p_getParamterJsonDate()));
}

void ZVMyContractViewController::viewDidLoad() {
    ZVBaseWebController::viewDidLoad();
    setTitle(kTitle);
    // The controller may stand outside a navigation stack, hence the null check.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void ZVMyContractViewController::viewWillAppear(bool animated) {
    ZVBaseWebController::viewWillAppear(animated);
    pageWillAppear(kPageName);
}

void ZVMyContractViewController::viewWillDisappear(bool animated) {
    ZVBaseWebController::viewWillDisappear(animated);
    // Must use the same name as pageWillAppear, so that both reports concern one page.
    pageWillDisappear(kPageName);
}
