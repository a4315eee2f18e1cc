#pragma once

#include "foundation/ui/ZVBaseViewController.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>

namespace zova::test {

// A screen standing in for one of the client's own, for the shell's tests that run without a
// network: it answers to that screen's class name (which the tab bar reads to choose a tab's
// analytics event) and shows only the title its navigation stack gives it. A main screen's stand-in
// also carries the menu button that opens the side menu, tagged as the CRM home's is. Main thread
// only.
class StandInScreen : public ZVBaseViewController {
public:
    explicit StandInScreen(std::string standsFor, bool opensSideMenu = false)
        : standsFor_(std::move(standsFor)), opensSideMenu_(opensSideMenu) {}

    std::string className() const override { return standsFor_; }

protected:
    void viewDidLoad() override {
        ZVBaseViewController::viewDidLoad();
        view()->setBackgroundColor(kit::Color::white());
        if (!opensSideMenu_) return;
        // The title on the shell's black bars.
        if (const auto navigation = navigationController()) {
            navigation->navigationBar()->setTitleTextAttributes({std::nullopt, kit::Color::white()});
        }
        // Sized by its image, where the real tabs' button is 44 points.
        const auto image = kit::Image::named(kMenuImageName);
        auto button = makeSideMenuButton(kit::Rect{{0, 0}, image ? image->size() : kit::Size{44, 44}});
        navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(std::move(button)));
    }

private:
    std::string standsFor_;
    bool opensSideMenu_;
};

}  // namespace zova::test
