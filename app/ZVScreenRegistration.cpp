#include "app/ZVScreenRegistration.h"

#include "app/AppDelegate.h"
#include "app/shell/ZVUpLoadViewController.h"
#include "crm/ZVCRMDetailController.h"
#include "crm/ZVCRMListController.h"
#include "crm/ZVChargeViewController.h"
#include "crm/ZVMyContractViewController.h"
#include "insight/ZVLineChartViewController.h"
#include "insight/map/ZVAroundShopViewController.h"
#include "platform/ui/ViewControllerRegistry.h"
#include "services/ZVArbitrationCheckController.h"
#include "services/ZVCardViewController.h"
#include "services/ZVPersonMessageViewController.h"
#include "services/ZVPriceViewController.h"
#include "services/ZVServicesShell.h"

#include <memory>
#include <string>

namespace {

// The merchant-service screens reach the application delegate through this.
class ZVRegisteredServicesShell : public ZVServicesShell {
public:
    bool shouldChange() override {
        const auto delegate = AppDelegate::shared();
        return delegate ? delegate->shouldChange() : ZVServicesShell::layoutShouldChange();
    }
    void setCurrentPage(std::optional<std::string> page) override {
        if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(std::move(page));
    }
};

}  // namespace

namespace ZVScreenRegistration {

void registerScreens() {
    auto& registry = kit::ViewControllerRegistry::shared();
    registry.registerClass<ZVUpLoadViewController>(ZVUpLoadViewController::kClassName);
    registry.registerClass<ZVPriceViewController>(ZVPriceViewController::kClassName);
    registry.registerClass<ZVPersonMessageViewController>(ZVPersonMessageViewController::kClassName);
    registry.registerClass<ZVCardViewController>(ZVCardViewController::kClassName);
    registry.registerClass<ZVArbitrationCheckController>(ZVArbitrationCheckController::kClassName);
    ZVServicesShell::install(std::make_shared<ZVRegisteredServicesShell>());

    // The CRM home's web screens and the shops around; the application keeps the page they report
    // as the current one.
    const auto reportPage = [](const std::string& page) {
        if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(page);
    };
    registry.registerClass(ZVMyContractViewController::kClassName, [reportPage] {
        auto screen = std::make_shared<ZVMyContractViewController>();
        screen->setPageReporter(reportPage);
        return screen;
    });
    registry.registerClass(ZVChargeViewController::kClassName, [reportPage] {
        auto screen = std::make_shared<ZVChargeViewController>();
        screen->setPageReporter(reportPage);
        return screen;
    });
    registry.registerClass(ZVAroundShopViewController::kClassName, [reportPage] {
        auto screen = std::make_shared<ZVAroundShopViewController>();
        screen->setCurrentPageHandler(reportPage);
        return screen;
    });
    registry.registerClass(ZVLineChartViewController::kClassName, [] {
        auto screen = std::make_shared<ZVLineChartViewController>();
        screen->setShell({[](bool landscape) {
                              if (const auto delegate = AppDelegate::shared()) delegate->changeOrigen(landscape);
                          },
                          [](const std::optional<std::string>& page) {
                              if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(page);
                          }});
        return screen;
    });
    registry.registerClass<ZVCRMListController>(ZVCRMListController::kClassName);
    registry.registerClass<ZVCRMDetailController>(ZVCRMDetailController::kClassName);
}

}  // namespace ZVScreenRegistration
