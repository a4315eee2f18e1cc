#include "app/ZVScreenRegistration.h"

#include "app/ZVPendingScreen.h"
#include "app/shell/ZVUpLoadViewController.h"
#include "crm/ZVCRMDetailController.h"
#include "crm/ZVCRMListController.h"
#include "platform/ui/ViewControllerRegistry.h"

#include <memory>
#include <string>

namespace ZVScreenRegistration {

void registerScreens() {
    auto& registry = kit::ViewControllerRegistry::shared();
    registry.registerClass<ZVUpLoadViewController>(ZVUpLoadViewController::kClassName);
    registry.registerClass<ZVCRMListController>(ZVCRMListController::kClassName);
    registry.registerClass<ZVCRMDetailController>(ZVCRMDetailController::kClassName);

    // Stand-ins, each replaced by its screen when that screen comes.
    const struct {
        const char* name;
        bool opensSideMenu;
    } pending[] = {
        {"ZVLineChartViewController", true},
        {"ZVAroundShopViewController", true}, {"ZVArbitrationCheckController", false},
        {"ZVPersonMessageViewController", false}, {"ZVPriceViewController", false},
        {"ZVCardViewController", false},
        {"ZVDraftContractViewController", false}, {"ZVChargeViewController", false}, {"ZVMyContractViewController", false},
    };
    for (const auto& entry : pending) {
        registry.registerClass(entry.name, [name = std::string(entry.name), menu = entry.opensSideMenu] {
            return std::make_shared<ZVPendingScreen>(name, menu);
        });
    }
}

}  // namespace ZVScreenRegistration
