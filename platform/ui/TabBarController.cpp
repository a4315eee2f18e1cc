/*
 * Keeps a list of child screens and the index of the one on show, and swaps their views under a
 * shared bar. Taps come in through the bar's handler, pass the delegate and end in select, which
 * selections from code reach directly; it updates the index, the bar, the view tree and the
 * appearance calls in that order. setViewControllers rebuilds the list and settles the selection
 * again. Content frames leave room for the bar unless it was hidden explicitly or the child's
 * navigation stack hides it.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace kit {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

TabBarController::~TabBarController() = default;

// The index is checked against the list, so an unset one or one past the end gives null.
std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ && *selected_ < tabs_.size() ? tabs_[*selected_] : nullptr;
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    // Null and screens that are not tabs change nothing.
    const auto found = std::find(tabs_.begin(), tabs_.end(), controller);
    if (controller && found != tabs_.end()) {
        select(static_cast<std::size_t>(found - tabs_.begin()));
    }
}

void TabBarController::setSelectedIndex(std::size_t index) {
    select(index);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    // Keeps this controller alive to the end of the method, as the calls below may run code that
    // drops its last outside owner.
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (auto& controller : controllers) {
        // Null, the controller itself and repeats are dropped: A, null, A, B leaves A, B.
        if (controller && controller.get() != this && std::find(tabs.begin(), tabs.end(), controller) == tabs.end()) {
            tabs.push_back(std::move(controller));
        }
    }

    // Looked up before tabs_ is replaced, because the stored index refers to the old list.
    const std::shared_ptr<ViewController> selected = selectedViewController();
    const bool selectedStays = selected && std::find(tabs.begin(), tabs.end(), selected) != tabs.end();
    if (selected && !selectedStays) {
        // A selected screen that goes away gets its disappearance calls while it is still a child.
        beginChildAppearanceTransition(selected.get(), nullptr, false);
        if (selected->isViewLoaded() && viewIfLoaded() && selected->viewIfLoaded()->superview() == viewIfLoaded()) {
            selected->viewIfLoaded()->removeFromSuperview();
        }
        endChildAppearanceTransition(selected.get(), nullptr);
    }
    for (const auto& old : tabs_) {
        if (std::find(tabs.begin(), tabs.end(), old) == tabs.end()) {
            old->willMoveToParentViewController(nullptr);
            old->removeFromParentViewController();
        }
    }
    tabs_ = std::move(tabs);
    for (const auto& tab : tabs_) {
        // Tabs that stay are already children and are not added a second time.
        if (tab->parentViewController().get() != this) {
            addChildViewController(tab);
            tab->didMoveToParentViewController(this);
        }
    }

    // The old index may now mean another screen, so it is found again: B at 1 in A, B moves to 0
    // in B, C. Left unset, it lets select(0) below run instead of returning early.
    selected_.reset();
    if (selectedStays) {
        selected_ = static_cast<std::size_t>(std::find(tabs_.begin(), tabs_.end(), selected) - tabs_.begin());
    }
    refreshItems();
    if (!selectedStays && !tabs_.empty()) {
        select(0);
    }
    if (viewIfLoaded()) {
        viewIfLoaded()->setNeedsLayout();
    }
}

void TabBarController::refreshItems() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& tab : tabs_) {
        items.push_back(tab->tabBarItem());
    }
    // Layout comes through here too, so an unchanged list is not handed to the bar again.
    if (items != tabBar_->items()) {
        tabBar_->setItems(std::move(items));
    }
    const auto selected = selectedViewController();
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

void TabBarController::select(std::size_t index) {
    // The present tab and an index past the end are ignored; an unset selected_ equals no index.
    if (index >= tabs_.size() || selected_ == index) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    const std::shared_ptr<ViewController> leaving = selectedViewController();
    const std::shared_ptr<ViewController> arriving = tabs_[index];
    selected_ = index;
    tabBar_->setSelectedItem(arriving->tabBarItem());

    // Without a loaded view there is nothing to swap; loadView adds the selected screen's view
    // later.
    if (const std::shared_ptr<View>& root = viewIfLoaded()) {
        if (leaving && leaving->isViewLoaded() && leaving->viewIfLoaded()->superview() == root) {
            leaving->viewIfLoaded()->removeFromSuperview();
        }
        const std::shared_ptr<View>& view = arriving->view();
        view->setFrame(frameForChild(*arriving));
        // Below the bar, so that the screen does not cover it.
        root->insertSubviewBelow(view, tabBar_.get());
    }
    beginChildAppearanceTransition(leaving.get(), arriving.get(), false);
    // frameForChild asked the arriving stack itself, so the frame set above already fits the bar
    // state that follows here.
    setTabBarHiddenForNavigation(stackHidesTabBar(*arriving), false);
    endChildAppearanceTransition(leaving.get(), arriving.get());
}

void TabBarController::userTapped(std::size_t index) {
    if (index >= tabs_.size()) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // A strong copy, so the tapped screen stays valid for the second delegate call even if the
    // first one replaces the tabs.
    const std::shared_ptr<ViewController> tab = tabs_[index];
    const auto listener = delegate();
    if (listener && !listener->tabBarControllerShouldSelectViewController(*this, *tab)) {
        return;
    }
    select(index);
    if (listener) {
        listener->tabBarControllerDidSelectViewController(*this, *tab);
    }
}

// The view.

void TabBarController::loadView() {
    ViewController::loadView();
    const std::shared_ptr<View>& root = viewIfLoaded();
    const std::weak_ptr<ViewController> weak = weak_from_this();
    // The controller owns the bar, so a handler that held the controller strongly would keep both
    // alive for good.
    tabBar_->setTapHandler([weak](std::size_t index) {
        if (const auto self = std::static_pointer_cast<TabBarController>(weak.lock())) {
            self->userTapped(index);
        }
    });
    if (const auto selected = selectedViewController()) {
        const std::shared_ptr<View>& view = selected->view();
        view->setFrame(frameForChild(*selected));
        root->addSubview(view);
    }
    // Added last, to lie above the selected screen's view.
    root->addSubview(tabBar_);
}

bool TabBarController::stackHidesTabBar(const ViewController& child) const {
    const auto* navigation = dynamic_cast<const NavigationController*>(&child);
    return navigation && navigation->hidesBottomBar();
}

bool TabBarController::isTabBarHiddenExplicitly() const {
    // Both causes share the bar's hidden flag, so a bar hidden while hiddenByNavigation_ is set
    // counts as the stack's doing.
    return tabBar_->isHidden() && !hiddenByNavigation_;
}

Rect TabBarController::frameForChild(const ViewController& child) const {
    const std::shared_ptr<View>& root = viewIfLoaded();
    const Rect area = root ? root->bounds() : Rect{};
    const bool barShows = !isTabBarHiddenExplicitly() && !stackHidesTabBar(child);
    return contentFrame(child, area, 0, barShows ? TabBar::kHeight : 0);
}

void TabBarController::layoutContainedViews() {
    const Rect area = viewIfLoaded()->bounds();
    refreshItems();
    // Keeps x, so that a layout pass in the middle of a slide does not pull the bar back.
    tabBar_->setFrame({tabBar_->frame().origin.x, area.maxY() - TabBar::kHeight, area.size.width, TabBar::kHeight});
    if (const auto selected = selectedViewController(); selected && selected->isViewLoaded()) {
        selected->viewIfLoaded()->setFrame(frameForChild(*selected));
    }
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const {
    if (const auto selected = selectedViewController()) {
        return {selected};
    }
    return {};
}

void TabBarController::setTabBarHiddenForNavigation(bool hidden, bool animated) {
    if (hidden == hiddenByNavigation_) {
        return;
    }
    hiddenByNavigation_ = hidden;
    // Numbers this change, so that an older slide's completion can tell it is out of date: a hide
    // takes 1, a show before its end takes 2, and the hide's completion then leaves the bar alone.
    const std::uint64_t id = ++barAnimation_;
    const Rect frame = tabBar_->frame();
    const Rect home{0, frame.origin.y, frame.size.width, frame.size.height};
    const std::shared_ptr<View>& root = viewIfLoaded();
    const bool onScreen = root && root->window() && appearanceState() == AppearanceState::Appeared;
    // Unanimated or off screen, the bar changes at once and returns to x 0, even if a slide had
    // moved it.
    if (!animated || !onScreen) {
        tabBar_->setHidden(hidden);
        tabBar_->setFrame(home);
        return;
    }
    // One bar width to the left: at width 320, x goes from 0 to -320.
    const Rect away = home.offsetBy(-home.size.width, 0);
    const std::weak_ptr<ViewController> weak = weak_from_this();
    if (hidden) {
        View::animateWithDuration(
            NavigationController::kTransitionDuration, 0, ViewAnimationOptions::None,
            [this, away] { tabBar_->setFrame(away); },
            [weak, id, home](bool) {
                const auto self = std::static_pointer_cast<TabBarController>(weak.lock());
                if (self && self->barAnimation_ == id) {
                    self->tabBar_->setHidden(true);
                    // The hidden bar goes back to its home frame without a visible jump, so
                    // whoever reads its frame finds the usual place.
                    View::performWithoutAnimation([&] { self->tabBar_->setFrame(home); });
                }
            });
    } else {
        tabBar_->setHidden(false);
        // Placed off to the left without animation first, so that the slide has a point to start
        // from.
        View::performWithoutAnimation([&] { tabBar_->setFrame(away); });
        View::animateWithDuration(NavigationController::kTransitionDuration, 0, ViewAnimationOptions::None,
                                  [this, home] { tabBar_->setFrame(home); });
    }
}

}  // namespace kit
