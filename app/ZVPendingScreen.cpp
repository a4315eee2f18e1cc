#include "app/ZVPendingScreen.h"

#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/View.h"

ZVPendingScreen::ZVPendingScreen(std::string standsFor, bool opensSideMenu)
    : standsFor_(std::move(standsFor)), opensSideMenu_(opensSideMenu) {}

void ZVPendingScreen::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::white());
    if (!titleText().empty()) {
        createNavigationView();
        if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    }
    if (opensSideMenu_) {
        const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
        auto item = std::make_shared<kit::BarButtonItem>(kit::Image::named(kMenuImageName), [weakSelf](kit::BarButtonItem&) {
            const auto self = weakSelf.lock();
            if (const auto container = self ? self->sideMenuViewController() : nullptr) {
                container->presentLeftMenuViewController();
            }
        });
        navigationItem()->setLeftBarButtonItem(std::move(item));
    }
}
