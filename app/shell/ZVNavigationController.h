#pragma once

#include "platform/ui/NavigationController.h"

#include <memory>

namespace kit {
class Button;
}

// The navigation stack of every tab: each screen pushed above the root gets the "ICON-Back" button
// on the left of the bar, whose tap pops one screen (or lets the screen handle it, below). The
// edge swipe of the platform pops as well. Main thread only.
class ZVNavigationController : public kit::NavigationController {
public:
    static constexpr const char* kBackImageName = "ICON-Back";
    static constexpr double kBackButtonSide = 44;
    static constexpr double kBackImageInsetLeft = -15;

    // A screen that handles the back button itself: its tap calls processBeforeBackAction and
    // pops nothing.
    class BackActionProcessing {
    public:
        virtual ~BackActionProcessing() = default;
        virtual void processBeforeBackAction() = 0;
    };

    ZVNavigationController() = default;
    explicit ZVNavigationController(std::shared_ptr<kit::ViewController> root);

    void pushViewController(std::shared_ptr<kit::ViewController> controller, bool animated) override;
    // The back button's action.
    void backBtnDidClick(kit::Button* sender);
};
