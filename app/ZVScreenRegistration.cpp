#include "app/ZVScreenRegistration.h"

#include "app/ZVPendingScreen.h"
#include "app/shell/ZVUpLoadViewController.h"
#include "platform/ui/ViewControllerRegistry.h"

#include <memory>
#include <string>

namespace ZVScreenRegistration {

void registerScreens() {
    auto& registry = kit::ViewControllerRegistry::shared();
    registry.registerClass<ZVUpLoadViewController>(ZVUpLoadViewController::kClassName);

    // Stand-ins, each replaced by its screen when that screen comes.
    const struct {
        const char* name;
        bool opensSideMenu;
    } pending[] = {
        {"ZVLineChartViewController", true},  {"ZVCRMListController", true},
        {"ZVAroundShopViewController", true}, {"ZVArbitrationCheckController", false},
        {"ZVPersonMessageViewController", false}, {"ZVPriceViewController", false},
        {"ZVCardViewController", false},
    };
    for (const auto& entry : pending) {
        registry.registerClass(entry.name, [name = std::string(entry.name), menu = entry.opensSideMenu] {
            return std::make_shared<ZVPendingScreen>(name, menu);
        });
    }
}

}  // namespace ZVScreenRegistration
