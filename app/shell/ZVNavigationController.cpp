/*
 * Puts a back button on screens as they are pushed and decides at tap time whether the top screen
 * or the stack handles it.
 */
#include "app/shell/ZVNavigationController.h"

#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"

ZVNavigationController::ZVNavigationController(std::shared_ptr<kit::ViewController> root)
    : kit::NavigationController(std::move(root)) {}

void ZVNavigationController::pushViewController(std::shared_ptr<kit::ViewController> controller, bool animated) {
    // Tested before the base class adds the screen, so an empty stack means this one becomes the
    // root and gets no back button. A null controller goes to the base class untouched.
    if (controller && !viewControllers().empty()) {
        auto button =
            std::make_shared<kit::Button>(kit::ButtonType::Custom, kit::Rect(0, 0, kBackButtonSide, kBackButtonSide));
        button->setImageEdgeInsets({0, kBackImageInsetLeft, 0, 0});
        button->setImage(kit::Image::named(kBackImageName), kit::ControlState::Normal);
        // The stack reaches this handler through the pushed screen's bar item; a strong capture
        // would close an ownership cycle.
        std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
        button->addTarget(
            [weakSelf](kit::Control& sender) {
                if (auto self = std::static_pointer_cast<ZVNavigationController>(weakSelf.lock())) {
                    self->backBtnDidClick(static_cast<kit::Button*>(&sender));
                }
            },
            kit::ControlEvents::TouchUpInside);
        controller->navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(button));
    }
    kit::NavigationController::pushViewController(std::move(controller), animated);
}

void ZVNavigationController::backBtnDidClick(kit::Button*) {
    const auto top = viewControllers().empty() ? nullptr : viewControllers().back();
    // An empty stack gives a null pointer here, the cast yields null and control falls through to
    // the pop. A screen that implements the interface must leave the stack by itself.
    if (auto* processing = dynamic_cast<BackActionProcessing*>(top.get())) {
        processing->processBeforeBackAction();
        return;
    }
    popViewControllerAnimated(true);
}
