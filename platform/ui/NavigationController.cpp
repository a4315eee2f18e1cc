/*
 * Turns each push or pop into a change of the child list followed by a slide, both tracked by one
 * Transition record. Public calls first end any running transition, then change the children, then
 * hand over to runTransition(), which updates the bars, places the views and starts the appearance
 * calls. A drag from the edge builds its own record and changes the children only once it is let
 * go in favour of the pop. Both paths end in finishTransition(), which clears the record before it
 * tells the screens, so transition_ is set exactly while a change is under way.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/layers/Layer.h"
#include "platform/ui/IgnoringInteractionEvents.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace kit {

// The shared pointers hold the screens until the end of the slide, which matters for popped ones
// because they have left the child list by then.
struct NavigationController::Transition {
    // Matched against the id a completion block carries, so that a late block from an earlier
    // slide cannot end a newer one.
    std::uint64_t id = 0;
    bool isPush = false;
    // Follows the finger (an interactive pop not yet let go).
    bool interactive = false;
    // An interactive pop that goes back: the screens keep their places.
    bool cancelled = false;
    // Runs from 0 to 1 and is set by drags only; an ordinary push or pop leaves it at 0.
    double progress = 0;
    std::shared_ptr<ViewController> leaving;
    std::shared_ptr<ViewController> arriving;
    // The screens that leave the stack (a pop).
    std::vector<std::shared_ptr<ViewController>> popped;
    // The window takes no touches while the screens slide (not while a finger drags them).
    IgnoringInteractionEvents ignoring;
};

// The bar and the recognizer exist before the view does, so callers can set them up early;
// loadView() puts them into the view. The gesture starts off because there is nothing to pop.
NavigationController::NavigationController()
    : bar_(std::make_shared<NavigationBar>()), popGesture_(std::make_shared<ScreenEdgePanGestureRecognizer>()) {
    popGesture_->setEnabled(false);
}

// Adds the root without a transition, since there is no view yet and no screen to leave. That is
// why the didMove call and the bar update, otherwise part of a transition, are made here. A null
// root gives an empty stack.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
    if (root) {
        addChildViewController(root);
        root->didMoveToParentViewController(this);
        updateBar(false);
    }
}

// Popped screens are detached when the pop starts and get their final removal call in
// finishTransition(). That can no longer come once this object goes, because the completion block
// holds only a weak pointer, so the call is made here. For a drag not yet let go the list is
// empty.
NavigationController::~NavigationController() {
    // Screens still on their way out of the stack.
    if (transition_) {
        for (const auto& screen : transition_->popped) {
            finishRemovingChild(*screen);
        }
    }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    const auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<TabBarItem> NavigationController::tabBarItem() {
    // The qualified call asks for this controller's own item only. The override in this class
    // would fall back to the root's item and hide the difference.
    if (auto own = ViewController::existingTabBarItem()) {
        return own;
    }
    if (!viewControllers().empty()) {
        return viewControllers().front()->tabBarItem();
    }
    return ViewController::tabBarItem();
}

// Unlike tabBarItem(), this gives null for an empty stack without an item of its own, instead of
// going on to the base class's tabBarItem().
std::shared_ptr<TabBarItem> NavigationController::existingTabBarItem() const {
    if (auto own = ViewController::existingTabBarItem()) {
        return own;
    }
    return viewControllers().empty() ? nullptr : viewControllers().front()->tabBarItem();
}

// The view.

void NavigationController::loadView() {
    ViewController::loadView();
    const std::shared_ptr<View>& root = viewIfLoaded();
    // The bar and the recognizer belong to this controller, so blocks holding a strong pointer to
    // it would form a cycle and keep it alive for good.
    const std::weak_ptr<ViewController> weak = weak_from_this();
    bar_->setBackAction([weak] {
        if (const auto self = std::static_pointer_cast<NavigationController>(weak.lock())) {
            self->backButtonPressed();
        }
    });
    popGesture_->addTarget([weak](GestureRecognizer& recognizer) {
        if (const auto self = std::static_pointer_cast<NavigationController>(weak.lock())) {
            self->handlePopGesture(recognizer);
        }
    });
    root->addGestureRecognizer(popGesture_);
    // Only the top screen's view is loaded and added. Screens below it get theirs when a pop or a
    // drag brings them up.
    if (const auto top = topViewController()) {
        const std::shared_ptr<View>& topView = top->view();
        topView->setFrame(frameForChild(*top));
        root->addSubview(topView);
    }
    bar_->setHidden(barHidden_);
    // Added last so that it lies over the screen's view; runTransition() keeps this order by
    // inserting below the bar.
    root->addSubview(bar_);
    updatePopGesture();
}

double NavigationController::topBarHeight() const {
    return NavigationBar::kStatusBarHeight + NavigationBar::kHeight;
}

Rect NavigationController::frameForChild(const ViewController& child) const {
    const std::shared_ptr<View>& root = viewIfLoaded();
    const Rect area = root ? root->bounds() : Rect{};
    bool hides = false;
    const auto& stack = viewControllers();
    // A screen goes without the tab bar if it or a screen between it and the root asks for that.
    // With root, A (hides) and B, B gets no room for the tab bar either. Counting starts at 1
    // because the root's own flag has no effect.
    for (std::size_t i = 1; i < stack.size(); ++i) {
        hides = hides || stack[i]->hidesBottomBarWhenPushed();
        if (stack[i].get() == &child) {
            break;
        }
    }
    double bottom = 0;
    const auto tabs = tabBarController();
    if (tabs && !hides && !tabs->isTabBarHiddenExplicitly()) {
        bottom = tabs->tabBar()->bounds().size.height;
    }
    // With the bar showing, the top inset is 20 + 44 = 64 points; hidden, it is 0. contentFrame()
    // gets the child as well as the insets.
    return contentFrame(child, area, barHidden_ ? 0 : topBarHeight(), bottom);
}

void NavigationController::layoutContainedViews() {
    const std::shared_ptr<View>& root = viewIfLoaded();
    const double width = root->bounds().size.width;
    bar_->setFrame({0, barHidden_ ? -NavigationBar::kHeight : NavigationBar::kStatusBarHeight, width,
                    NavigationBar::kHeight});
    // During a slide or drag the screens' frames belong to the transition, and setting them here
    // would make the top screen jump to its final place. finishTransition() asks for a new layout
    // afterwards.
    if (!transition_) {
        if (const auto top = topViewController(); top && top->isViewLoaded()) {
            top->viewIfLoaded()->setFrame(frameForChild(*top));
        }
    }
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
    if (const auto top = topViewController()) {
        return {top};
    }
    return {};
}

// Being in a window is not enough: while this controller is itself still appearing or
// disappearing, its changes run without animation and no drag can start.
bool NavigationController::isOnScreen() const {
    const std::shared_ptr<View>& root = viewIfLoaded();
    return root && root->window() && appearanceState() == AppearanceState::Appeared;
}

// Pushing and popping.

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) {
        return;
    }
    const auto& stack = viewControllers();
    // These checks come before the running transition is ended, so a refused push leaves that
    // transition alone.
    if (controller.get() == this || std::find(stack.begin(), stack.end(), controller) != stack.end() ||
        controller->parentViewController() || controller->presentingViewController()) {
        Log::line("NavigationController: a screen that is already shown cannot be pushed");
        return;
    }
    completeTransitionNow();
    // Has to be read before the new child is added, as afterwards the top would be the pushed
    // screen itself.
    std::shared_ptr<ViewController> leaving = topViewController();
    addChildViewController(controller);
    runTransition(std::move(leaving), std::move(controller), {}, true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    completeTransitionNow();
    // Fewer than two screens must be ruled out here, because count - 2 is unsigned and would wrap
    // round to a huge index.
    const std::size_t count = viewControllers().size();
    if (count < 2) {
        return nullptr;
    }
    auto popped = popTo(count - 2, animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    completeTransitionNow();
    return popTo(0, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    completeTransitionNow();
    const auto& stack = viewControllers();
    const auto found = std::find(stack.begin(), stack.end(), controller);
    if (!controller || found == stack.end()) {
        return {};
    }
    return popTo(static_cast<std::size_t>(found - stack.begin()), animated);
}

// Callers must have ended any running transition, as runTransition() replaces the record. With
// four screens and keep = 1, the screens at 2 and 3 are popped, 3 leaves and 1 arrives. Screens
// between them go without ever being shown.
std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(std::size_t keep, bool animated) {
    const auto& stack = viewControllers();
    // Written as keep + 1 rather than size() - 1, so that an empty stack also returns here instead
    // of wrapping round.
    if (keep + 1 >= stack.size()) {
        return {};
    }
    std::vector<std::shared_ptr<ViewController>> popped(stack.begin() + static_cast<std::ptrdiff_t>(keep) + 1,
                                                        stack.end());
    // Copied out now, since `stack` refers to the live child list and the detaching below changes
    // it.
    std::shared_ptr<ViewController> arriving = stack[keep];
    std::shared_ptr<ViewController> leaving = popped.back();
    // A separate loop, so every popped screen hears of the move while the whole stack is still in
    // place.
    for (const auto& screen : popped) {
        screen->willMoveToParentViewController(nullptr);
    }
    for (const auto& screen : popped) {
        detachChild(*screen);
    }
    runTransition(std::move(leaving), std::move(arriving), popped, false, animated);
    return popped;
}

// Expects the child list to be in its new state already: the bar, the gesture and the tab bar are
// all derived from it. `leaving` may be null, for a first push; `arriving` may not.
void NavigationController::runTransition(std::shared_ptr<ViewController> leaving,
                                         std::shared_ptr<ViewController> arriving,
                                         std::vector<std::shared_ptr<ViewController>> popped, bool isPush,
                                         bool animated) {
    // The slide ends through a weak pointer to this controller. If no shared pointer owns it, the
    // completion could never reach it and transition_ would stay set, so the change is then made
    // at once.
    const bool animate = animated && leaving && isOnScreen() && !weak_from_this().expired();
    const std::uint64_t id = ++transitionId_;
    transition_ = std::make_unique<Transition>();
    transition_->id = id;
    transition_->isPush = isPush;
    transition_->leaving = leaving;
    transition_->arriving = arriving;
    transition_->popped = std::move(popped);

    updateBar(animate);
    updatePopGesture();

    std::shared_ptr<View> arrivingView;
    std::shared_ptr<View> leavingView;
    Rect arrivingFrame;
    Rect leavingFrame;
    if (const std::shared_ptr<View>& root = viewIfLoaded()) {
        arrivingView = arriving->view();
        arrivingFrame = frameForChild(*arriving);
        if (leaving && leaving->isViewLoaded() && leaving->viewIfLoaded()->superview() == root) {
            leavingView = leaving->viewIfLoaded();
            leavingFrame = leavingView->frame();
        }
        // A pushed screen goes over the leaving one, just under the bar; a popped-to screen goes
        // under the leaving one, which slides off and uncovers it.
        if (isPush || !leavingView) {
            root->insertSubviewBelow(arrivingView, bar_.get());
        } else {
            root->insertSubviewBelow(arrivingView, leavingView.get());
        }
    }

    beginChildAppearanceTransition(leaving.get(), arriving.get(), animate);
    updateBottomBar(animate);

    // Without animation, or before the view is loaded, the same ending runs synchronously, so the
    // screens get their calls before the push or pop returns.
    if (!animate || !arrivingView) {
        if (arrivingView) {
            arrivingView->setFrame(arrivingFrame);
        }
        finishTransition(id);
        return;
    }
    transition_->ignoring = IgnoringInteractionEvents(viewIfLoaded()->window());
    const double width = viewIfLoaded()->bounds().size.width;
    // At a width of 320 a push brings the new screen from 320 to 0 and moves the old one from 0 to
    // -96. A pop runs from -96 to 0 and from 0 to 320.
    const double arrivingStart = isPush ? width : -width * kParallax;
    const double leavingEnd = isPush ? -width * kParallax : width;
    // The starting place is set at once, so that only the way from there to the final frame is
    // animated.
    View::performWithoutAnimation([&] { arrivingView->setFrame(arrivingFrame.offsetBy(arrivingStart, 0)); });
    const std::weak_ptr<ViewController> weak = weak_from_this();
    View::animateWithDuration(
        kTransitionDuration, 0, ViewAnimationOptions::None,
        [&] {
            arrivingView->setFrame(arrivingFrame);
            if (leavingView) {
                leavingView->setFrame(leavingFrame.offsetBy(leavingEnd, 0));
            }
        },
        [weak, id](bool) {
            if (const auto self = std::static_pointer_cast<NavigationController>(weak.lock())) {
                self->finishTransition(id);
            }
        });
}

// The single end of every transition, reached from completion blocks, from changes without
// animation and from completeTransitionNow(). An id that does not match means the transition has
// already been ended, and nothing happens.
void NavigationController::finishTransition(std::uint64_t id) {
    if (!transition_ || transition_->id != id) {
        return;
    }
    // The calls below run code of the screens, which might drop the last reference to this
    // controller; this one holds it until the function is done.
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // Taken out of the member before any screen is told, so that a push or pop made from one of
    // those calls finds no transition to end.
    const std::unique_ptr<Transition> done = std::move(transition_);
    const std::shared_ptr<View>& root = viewIfLoaded();
    // What goes off the screen: the leaving screen, or the arriving one of a pop that went back.
    ViewController* gone = done->cancelled ? done->arriving.get() : done->leaving.get();
    ViewController* shown = done->cancelled ? done->leaving.get() : done->arriving.get();
    // A view that has meanwhile been moved under another parent is left where it is.
    if (gone && gone->isViewLoaded() && root && gone->viewIfLoaded()->superview() == root) {
        gone->viewIfLoaded()->removeFromSuperview();
    }
    if (shown && shown->isViewLoaded() && root) {
        shown->viewIfLoaded()->setFrame(frameForChild(*shown));
    }
    // A drag that went back had its appearance calls reversed in finishInteractivePop(), so both
    // are closed one by one: the screen that nearly arrived, then the one that stayed, the latter
    // only if this controller is itself on the screen.
    if (done->cancelled) {
        if (gone) gone->endAppearanceTransition();
        if (shown && appearanceState() == AppearanceState::Appeared) shown->endAppearanceTransition();
    } else {
        endChildAppearanceTransition(done->leaving.get(), done->arriving.get());
    }
    // After a drag that went back the stack never changed, so no screen is told of a new parent.
    if (!done->cancelled) {
        if (done->isPush) {
            done->arriving->didMoveToParentViewController(this);
        } else {
            for (const auto& screen : done->popped) {
                finishRemovingChild(*screen);
            }
        }
    }
    updatePopGesture();
    if (root) {
        root->setNeedsLayout();
    }
}

// Leaves transition_ empty, which each push and pop relies on before it changes the stack.
void NavigationController::completeTransitionNow() {
    if (!transition_) {
        return;
    }
    if (transition_->interactive) {
        // A finger still drags the top screen: the pop goes back at once.
        finishInteractivePop(false, false);
        // Comes after the transition has ended, so whatever the recognizer still reports for this
        // drag finds no interactive transition and is ignored. updatePopGesture() then turns it on
        // again if there is something to pop.
        popGesture_->setEnabled(false);
        updatePopGesture();
        return;
    }
    for (const auto& screen : {transition_->leaving, transition_->arriving}) {
        if (screen && screen->isViewLoaded()) {
            screen->viewIfLoaded()->layer().removeAllAnimations();
        }
    }
    finishTransition(transition_->id);
}

void NavigationController::backButtonPressed() {
    const auto top = topViewController();
    // A tap during a slide or drag is dropped, not queued.
    if (!top || viewControllers().size() < 2 || transition_) {
        return;
    }
    // Only the back button asks the screen for leave; the drag and the pop methods do not.
    if (top->navigationShouldPopOnBackButton()) {
        popViewControllerAnimated(true);
    }
}

// The interactive pop.

void NavigationController::updatePopGesture() {
    // The second condition keeps the recognizer on for as long as a drag is leading the screens.
    popGesture_->setEnabled(viewControllers().size() > 1 || (transition_ && transition_->interactive));
}

void NavigationController::showPopProgress(double progress) {
    if (!transition_) {
        return;
    }
    // A drag back past the edge gives a negative value, which counts as 0. At a width of 320 and
    // half way, the leaving screen stands at 160 and the arriving one at -48.
    transition_->progress = std::clamp(progress, 0.0, 1.0);
    const double width = viewIfLoaded()->bounds().size.width;
    const double p = transition_->progress;
    if (transition_->leaving->isViewLoaded()) {
        const Rect frame = frameForChild(*transition_->leaving);
        transition_->leaving->viewIfLoaded()->setFrame(frame.offsetBy(width * p, 0));
    }
    const Rect frame = frameForChild(*transition_->arriving);
    transition_->arriving->view()->setFrame(frame.offsetBy(-width * kParallax * (1 - p), 0));
}

void NavigationController::handlePopGesture(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const std::shared_ptr<View>& root = viewIfLoaded();
    const double width = root ? root->bounds().size.width : 1;
    switch (recognizer.state()) {
        case GestureState::Began: {
            const auto& stack = viewControllers();
            // Returning here leaves no interactive transition behind, so the later Changed and
            // Ended states of this drag do nothing.
            if (transition_ || stack.size() < 2 || !isOnScreen()) {
                return;
            }
            transition_ = std::make_unique<Transition>();
            transition_->id = ++transitionId_;
            transition_->interactive = true;
            transition_->leaving = stack.back();
            transition_->arriving = stack[stack.size() - 2];
            root->insertSubviewBelow(transition_->arriving->view(), transition_->leaving->view().get());
            // The appearance calls start before it is known how the drag ends. The stack and the
            // navigation bar stay as they are until the finger lets go.
            beginChildAppearanceTransition(transition_->leaving.get(), transition_->arriving.get(), true);
            showPopProgress(pan.translationInView(root.get()).x / width);
            return;
        }
        case GestureState::Changed:
            if (transition_ && transition_->interactive) {
                showPopProgress(pan.translationInView(root.get()).x / width);
            }
            return;
        case GestureState::Ended:
        case GestureState::Cancelled:
            if (transition_ && transition_->interactive) {
                const bool ended = recognizer.state() == GestureState::Ended;
                const double velocity = pan.velocityInView(root.get()).x;
                // Either test is enough: let go at 0.3 with a speed of 400 the pop completes, at
                // exactly 0.5 with a speed of 100 it goes back. A cancelled gesture goes back
                // whatever the numbers.
                finishInteractivePop(ended && (transition_->progress > kPopThreshold || velocity > kPopVelocity), true);
            }
            return;
        default:
            return;
    }
}

// Needs an interactive transition in transition_. It turns the drag into an ordinary slide, which
// completeTransitionNow() can then end like any other.
void NavigationController::finishInteractivePop(bool completes, bool animated) {
    Transition& t = *transition_;
    t.interactive = false;
    // Copied because finishTransition() destroys the record that `t` refers to.
    const std::uint64_t id = t.id;
    // The rest of the way also scales the time: completing from 0.6 leaves 0.4, so 0.14 of the
    // 0.35 seconds; going back from 0.2 takes 0.07.
    const double remaining = completes ? 1 - t.progress : t.progress;
    if (completes) {
        // The steps popTo() takes for a pop, put off until now. Listing the screen in `popped`
        // lets finishTransition() complete its removal.
        t.leaving->willMoveToParentViewController(nullptr);
        detachChild(*t.leaving);
        t.popped = {t.leaving};
        updateBar(animated);
        updateBottomBar(animated);
    } else {
        t.cancelled = true;
        // Turns round the calls made when the drag began: the screen below disappears again and
        // the top one appears again.
        t.arriving->beginAppearanceTransition(false, animated);
        t.leaving->beginAppearanceTransition(true, animated);
    }
    updatePopGesture();

    const std::shared_ptr<View>& root = viewIfLoaded();
    const double width = root->bounds().size.width;
    const std::shared_ptr<View> leavingView = t.leaving->viewIfLoaded();
    const std::shared_ptr<View> arrivingView = t.arriving->viewIfLoaded();
    const Rect leavingFrame = frameForChild(*t.leaving).offsetBy(completes ? width : 0, 0);
    const Rect arrivingFrame = frameForChild(*t.arriving).offsetBy(completes ? 0 : -width * kParallax, 0);
    // With nothing left to travel, as when the finger lets go at progress 0, there is no slide to
    // wait for.
    if (!animated || remaining <= 0) {
        leavingView->setFrame(leavingFrame);
        arrivingView->setFrame(arrivingFrame);
        finishTransition(id);
        return;
    }
    t.ignoring = IgnoringInteractionEvents(root->window());
    const std::weak_ptr<ViewController> weak = weak_from_this();
    View::animateWithDuration(
        kTransitionDuration * remaining, 0, ViewAnimationOptions::CurveEaseOut,
        [&] {
            leavingView->setFrame(leavingFrame);
            arrivingView->setFrame(arrivingFrame);
        },
        [weak, id](bool) {
            if (const auto self = std::static_pointer_cast<NavigationController>(weak.lock())) {
                self->finishTransition(id);
            }
        });
}

// Bars.

void NavigationController::updateBar(bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& screen : viewControllers()) {
        items.push_back(screen->navigationItem());
    }
    bar_->setItems(std::move(items), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == barHidden_) {
        return;
    }
    // Set before any frame is worked out, since frameForChild() reads it to choose the top inset.
    barHidden_ = hidden;
    const std::shared_ptr<View>& root = viewIfLoaded();
    // Without a view there is no width to lay out with; layoutContainedViews() places the bar
    // later from barHidden_.
    if (!root) {
        bar_->setHidden(hidden);
        return;
    }
    const double width = root->bounds().size.width;
    const Rect shown{0, NavigationBar::kStatusBarHeight, width, NavigationBar::kHeight};
    const Rect gone{0, -NavigationBar::kHeight, width, NavigationBar::kHeight};
    // Left out during a transition, which is moving that screen; finishTransition() gives it a
    // frame that fits the new bar state.
    const auto top = transition_ ? nullptr : topViewController();
    const auto place = [&] {
        bar_->setFrame(hidden ? gone : shown);
        if (top && top->isViewLoaded()) {
            top->viewIfLoaded()->setFrame(frameForChild(*top));
        }
    };
    if (!animated || !isOnScreen()) {
        bar_->setHidden(hidden);
        place();
        return;
    }
    // A bar about to show is first put above the screen and made visible there, so that it can be
    // seen sliding in.
    if (!hidden) {
        View::performWithoutAnimation([&] { bar_->setFrame(gone); });
        bar_->setHidden(false);
    }
    const std::weak_ptr<ViewController> weak = weak_from_this();
    View::animateWithDuration(kBarAnimationDuration, place, [weak](bool) {
        const auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        // The bar may have been shown again while it slid away, so the current state decides, not
        // the one this animation began with.
        if (self && self->barHidden_) {
            self->bar_->setHidden(true);
        }
    });
}

bool NavigationController::hidesBottomBar() const {
    const auto& stack = viewControllers();
    // An empty stack has nothing to skip, and stepping past its end would be undefined; the result
    // is then false.
    return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                       [](const auto& screen) { return screen->hidesBottomBarWhenPushed(); });
}

void NavigationController::updateBottomBar(bool animated) {
    const auto tabs = tabBarController();
    // A stack in a tab that is not selected may change too, and must not alter the tab bar under
    // the screen now shown.
    if (tabs && tabs->selectedViewController().get() == this) {
        tabs->setTabBarHiddenForNavigation(hidesBottomBar(), animated);
    }
}

}  // namespace kit
