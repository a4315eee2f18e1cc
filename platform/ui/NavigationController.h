#pragma once

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class NavigationBar;
class ScreenEdgePanGestureRecognizer;

// A stack of screens with a navigation bar over them: the top screen shows, pushing slides the new
// one in from the right while the one below moves a third of its width to the left, popping slides
// back. The bar shows the top screen's navigation item; its back button, and a drag from the left
// edge of the screen (the interactive pop), pop the top screen.
//
// The stack is childViewControllers(). A push tells the pushed screen
// willMoveToParentViewController(this) at once and didMoveToParentViewController(this) when the
// slide has ended; a pop tells the popped screens willMoveToParentViewController(nullptr) at once
// and didMoveToParentViewController(nullptr) at the end. The stack changes at once. Appearance
// calls go with the slide while this controller is on the screen (see ViewController).
//
// While a screen slides (not while a finger drags it) the window takes no new touches. A new push
// or pop while a slide runs first brings that slide to its end. Pushing a screen that
// is already in a stack (or has another parent) is refused with a console line.
//
// Screens above the root that hide the bottom bar when pushed take the tab bar of the tab bar
// controller holding this stack away while they are in it. A screen's view leaves room for the
// bar and the tab bar by its extended edges. Main thread only.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;
    // How far the screen below moves while the top one slides over it, as a part of the width.
    static constexpr double kParallax = 0.3;
    static constexpr double kBarAnimationDuration = 0.2;
    // An interactive pop that is let go past this part of the width, or faster than
    // kPopVelocity points per second to the right, completes; otherwise it goes back.
    static constexpr double kPopThreshold = 0.5;
    static constexpr double kPopVelocity = 300;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    // The stack, the root first.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    std::shared_ptr<ViewController> topViewController() const;

    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped screen; null when the root is the only screen.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The popped screens, bottom first; empty when nothing is above the root.
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    // Pops the screens above `controller`; empty (and nothing popped) when it is not in the stack.
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // The drag from the left edge that pops the top screen, following the finger. Enabled while
    // there is a screen above the root.
    std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer() const { return popGesture_; }

    // Whether a slide is under way.
    bool isTransitioning() const { return transition_ != nullptr; }
    // Whether a screen of the stack above the root hides the tab bar.
    bool hidesBottomBar() const;

    // The root's tab item, unless this controller was given its own.
    std::shared_ptr<TabBarItem> tabBarItem() override;

protected:
    void loadView() override;
    void layoutContainedViews() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    std::shared_ptr<TabBarItem> existingTabBarItem() const override;

private:
    struct Transition;

    // Pops the screens above index `keep` (the new top).
    std::vector<std::shared_ptr<ViewController>> popTo(std::size_t keep, bool animated);
    void runTransition(std::shared_ptr<ViewController> leaving, std::shared_ptr<ViewController> arriving,
                       std::vector<std::shared_ptr<ViewController>> popped, bool isPush, bool animated);
    void finishTransition(std::uint64_t id);
    // Brings a running slide to its end at once.
    void completeTransitionNow();
    void backButtonPressed();
    void handlePopGesture(GestureRecognizer& recognizer);
    void finishInteractivePop(bool completes, bool animated);
    // The screens' frames during an interactive pop that has gone `progress` of the way.
    void showPopProgress(double progress);
    void updateBar(bool animated);
    void updatePopGesture();
    // The tab bar state for the current stack, when this stack is the selected tab.
    void updateBottomBar(bool animated);
    Rect frameForChild(const ViewController& child) const;
    double topBarHeight() const;
    bool isOnScreen() const;

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
    std::unique_ptr<Transition> transition_;
    std::uint64_t transitionId_ = 0;
};

}  // namespace kit
