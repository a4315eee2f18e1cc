#pragma once

#include "platform/ui/ViewController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class TabBar;
class TabBarControllerDelegate;

// Screens side by side under a tab bar: the selected one shows above the bar, the bar shows each
// screen's tab item. A tap on a tab asks the delegate whether it may be selected, selects it and
// tells the delegate (also when it was selected already); selecting from code tells nobody.
// Switching tabs moves the appearance calls at once, without a transition.
//
// The tab bar is a view of its own (hide it, read its frame, lay views over it). Navigation stacks
// in the tabs take it away while a screen that hides the bottom bar is in their stack, sliding it
// off to the left with the push and back with the pop. Main thread only.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    // The tabs in order. The selected screen stays selected when it is among them; otherwise the
    // first tab is.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    // Nothing while there are no tabs.
    std::optional<std::size_t> selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // For the navigation stack of the selected tab: whether its screens hide the tab bar.
    void setTabBarHiddenForNavigation(bool hidden, bool animated);
    // Whether the tab bar is hidden other than by a navigation stack (someone hid it).
    bool isTabBarHiddenExplicitly() const;

protected:
    void loadView() override;
    void layoutContainedViews() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    void userTapped(std::size_t index);
    void select(std::size_t index);
    void refreshItems();
    Rect frameForChild(const ViewController& child) const;
    bool stackHidesTabBar(const ViewController& child) const;

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::optional<std::size_t> selected_;
    std::shared_ptr<TabBar> tabBar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    bool hiddenByNavigation_ = false;
    std::uint64_t barAnimation_ = 0;
};

}  // namespace kit
