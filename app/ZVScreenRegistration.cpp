#include "app/ZVScreenRegistration.h"

#include "app/AppDelegate.h"
#include "app/ZVPendingScreen.h"
#include "app/shell/ZVUpLoadViewController.h"
#include "insight/ZVLineChartViewController.h"
#include "platform/ui/ViewControllerRegistry.h"

#include <memory>
#include <string>

namespace ZVScreenRegistration {

void registerScreens() {
    auto& registry = kit::ViewControllerRegistry::shared();
    registry.registerClass<ZVUpLoadViewController>(ZVUpLoadViewController::kClassName);
    registry.registerClass(ZVLineChartViewController::kClassName, [] {
        auto screen = std::make_shared<ZVLineChartViewController>();
        screen->setShell({[](bool landscape) {
                              if (const auto delegate = AppDelegate::shared()) delegate->changeOrigen(landscape);
                          },
                          [](const std::optional<std::string>& page) {
                              if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(page.value_or(""));
                          }});
        return screen;
    });

    // Stand-ins, each replaced by its screen when that screen comes.
    const struct {
        const char* name;
        bool opensSideMenu;
    } pending[] = {
        {"ZVCRMListController", true},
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
