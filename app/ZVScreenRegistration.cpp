#include "app/ZVScreenRegistration.h"

#include "app/AppDelegate.h"
#include "app/ZVPendingScreen.h"
#include "app/shell/ZVUpLoadViewController.h"
#include "insight/map/ZVAroundShopViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewControllerRegistry.h"

#include <memory>
#include <string>

namespace ZVScreenRegistration {

void registerScreens() {
    auto& registry = kit::ViewControllerRegistry::shared();
    registry.registerClass<ZVUpLoadViewController>(ZVUpLoadViewController::kClassName);
    registry.registerClass(ZVAroundShopViewController::kClassName, [] {
        auto screen = std::make_shared<ZVAroundShopViewController>();
        screen->setCurrentPageHandler([](const std::string& page) {
            if (!kit::Application::exists()) return;
            const auto app = std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
            if (app) app->setCurrentPage(page);
        });
        return screen;
    });

    // Stand-ins, each replaced by its screen when that screen comes.
    const struct {
        const char* name;
        bool opensSideMenu;
    } pending[] = {
        {"ZVLineChartViewController", true},  {"ZVCRMListController", true},
        {"ZVArbitrationCheckController", false},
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
