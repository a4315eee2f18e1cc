/*
 * Ties screen class names to the code that makes the screens, and connects those screens to the
 * application delegate. Some classes are registered plainly; others get a factory that also sets
 * callbacks on the new screen, through which page reports and the chart's landscape switch reach
 * AppDelegate. The merchant-service screens go through one installed shell object instead. Each
 * route looks the delegate up at the time of the call, so no screen is given a reference to it
 * here.
 */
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
    // The delegate decides from the signed-in user; with no delegate of this kind running, the
    // base class's own layout rule answers instead.
    bool shouldChange() override {
        const auto delegate = AppDelegate::shared();
        return delegate ? delegate->shouldChange() : ZVServicesShell::layoutShouldChange();
    }
    // An empty page is passed on as well and clears the current one, after which the background
    // and foreground callbacks report nothing.
    void setCurrentPage(std::optional<std::string> page) override {
        if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(std::move(page));
    }
};

// The application keeps the page a screen reports as the current one.
void reportCurrentPage(const std::string& page) {
    // Takes a plain string, so a screen wired to this can replace the current page but cannot
    // clear it.
    if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(page);
}

// A CRM screen made by name, reporting its page to the application.
template <class Screen>
void registerReportingScreen(kit::ViewControllerRegistry& registry) {
    // The factory makes a new screen on each call and sets the reporter before returning it, so
    // the caller never holds a screen that is not yet connected.
    registry.registerClass(Screen::kClassName, [] {
        auto screen = std::make_shared<Screen>();
        screen->setPageReporter(reportCurrentPage);
        return screen;
    });
}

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

    // The CRM screens made by name; the CRM home hands its reporter on to the screens it opens.
    registerReportingScreen<ZVCRMListController>(registry);
    registerReportingScreen<ZVCRMDetailController>(registry);
    registerReportingScreen<ZVMyContractViewController>(registry);
    registerReportingScreen<ZVChargeViewController>(registry);
    registry.registerClass(ZVAroundShopViewController::kClassName, [] {
        auto screen = std::make_shared<ZVAroundShopViewController>();
        screen->setCurrentPageHandler(reportCurrentPage);
        return screen;
    });
    registry.registerClass(ZVLineChartViewController::kClassName, [] {
        auto screen = std::make_shared<ZVLineChartViewController>();
        // Two callbacks, matched by position: the landscape switch, then the page report. The
        // second takes an optional, so the chart screen, unlike those using reportCurrentPage, can
        // also clear the current page.
        screen->setShell({[](bool landscape) {
                              if (const auto delegate = AppDelegate::shared()) delegate->changeOrigen(landscape);
                          },
                          [](const std::optional<std::string>& page) {
                              if (const auto delegate = AppDelegate::shared()) delegate->setCurrentPage(page);
                          }});
        return screen;
    });
}

}  // namespace ZVScreenRegistration
