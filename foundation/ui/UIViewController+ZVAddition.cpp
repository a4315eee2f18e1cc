/*
 * Opens, closes and nests screens. Presenting and dismissing work on a screen directly, pushing
 * and popping go through the navigation controller it is in, and the child functions join or split
 * both the controllers and their views. A request with a null screen or no navigation controller
 * to act on ends silently.
 */
#include "foundation/ui/UIViewController+ZVAddition.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ZVAddition {

void presentedByVc(const std::shared_ptr<kit::ViewController>& screen, const std::shared_ptr<kit::ViewController>& by) {
    if (!screen || !by) return;
    by->presentViewController(screen, true);
}

// The wrapping gives the screen a navigation controller, so pushVc and pop can work from it.
void presentedByVcWithNavigation(const std::shared_ptr<kit::ViewController>& screen,
                                 const std::shared_ptr<kit::ViewController>& by) {
    if (!screen || !by) return;
    by->presentViewController(std::make_shared<kit::NavigationController>(screen), true);
}

// A screen presented on its own, outside a navigation controller, is left as it is; dismiss is the
// call for that kind.
void pop(const kit::ViewController& screen) {
    if (const auto navigation = screen.navigationController()) navigation->popViewControllerAnimated(true);
}

void popToRootVc(const kit::ViewController& screen) {
    if (const auto navigation = screen.navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void popToVc(const kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& target) {
    if (!target) return;
    if (const auto navigation = screen.navigationController()) navigation->popToViewController(target, true);
}

void dismiss(kit::ViewController& screen) { screen.dismissViewControllerAnimated(true); }

void dismissWithCompletion(kit::ViewController& screen, std::function<void()> completion) {
    screen.dismissViewControllerAnimated(true, std::move(completion));
}

// A null screen returns early, and the completion is then never run.
void presentVc(kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& presented,
               std::function<void()> completion) {
    if (!presented) return;
    screen.presentViewController(presented, true, std::move(completion));
}

void pushVc(const kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& pushed) {
    if (!pushed) return;
    const auto navigation = screen.navigationController();
    if (!navigation) return;
    // Set before the push so that it is in force when the screen goes on. It stays set even when
    // the next check stops the push.
    if (!pushed->hidesBottomBarWhenPushed()) pushed->setHidesBottomBarWhenPushed(true);
    // Compares with the top screen only, so a repeated tap does not push the same screen twice; a
    // screen lower in the stack is not caught.
    if (navigation->topViewController() == pushed) return;
    navigation->pushViewController(pushed, true);
}

void removeChildVc(const std::shared_ptr<kit::ViewController>& child) {
    if (!child) return;
    // Asking for the view only if loaded avoids building one just to take it away.
    if (const auto& view = child->viewIfLoaded()) view->removeFromSuperview();
    // The notice goes out while the child still has its parent.
    child->willMoveToParentViewController(nullptr);
    child->removeFromParentViewController();
}

void addChildVc(kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& child) {
    if (!child) return;
    // Adding the child tells it that it will move to this screen.
    screen.addChildViewController(child);
    const auto& parentView = screen.view();
    const auto& childView = child->view();
    // Bounds, not frame, because a subview is placed in its parent's own coordinates. The size is
    // taken once, at this call.
    childView->setFrame(parentView->bounds());
    parentView->addSubview(childView);
}

}  // namespace ZVAddition
