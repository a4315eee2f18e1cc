#include "app/ZVPendingScreen.h"

#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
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
        // The title on the shell's black bars.
        if (const auto navigation = navigationController()) {
            navigation->navigationBar()->setTitleTextAttributes({std::nullopt, kit::Color::white()});
        }
        const auto image = kit::Image::named(kMenuImageName);
        // The button takes the image's own size; without the image it is still 44 by 44, so there
        // is an area to tap.
        auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                                    kit::Rect{{0, 0}, image ? image->size() : kit::Size{44, 44}});
        button->setImage(image, kit::ControlState::Normal);
        button->setTag(kMenuButtonTag);
        // The screen's navigation item holds the button and the button holds this handler, so a
        // strong capture would keep the screen alive in a cycle.
        const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
        button->addTarget(
            [weakSelf](kit::Control&) {
                const auto self = weakSelf.lock();
                // Null when the screen is gone or sits in no side-menu container; the tap then
                // does nothing.
                if (const auto container = self ? self->sideMenuViewController() : nullptr) {
                    container->presentLeftMenuViewController();
                }
            },
            kit::ControlEvents::TouchUpInside);
        navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(std::move(button)));
    }
}
