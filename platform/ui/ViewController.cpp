/*
 * Drives a screen's view, titles, children, appearance state and modal presentation. A call to
 * view() loads the view once, and layout of the default view comes back through runLayout.
 * Appearance runs in begin and end pairs that move appearance_ and pass down to the shown
 * children. Presenting and dismissing work on the outermost container: each stores a numbered
 * Presentation there, begins both sides' transitions and ends in finishPresentation or
 * finishDismissal, directly or from the animation's completion. Owning links point down
 * (children_, presented_), while parent_ is a plain pointer and presenting_ a weak one, so the
 * links back form no ownership cycle.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/ui/IgnoringInteractionEvents.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace kit {

namespace detail {

// The view that the default loadView makes: its layout runs the screen's layout hooks. It knows
// its screen only while the screen lives and keeps it as its view.
class ControllerView final : public View {
public:
    ControllerView(const Rect& frame, ViewController* owner) : View(frame), owner_(owner) {}

    // Called when the screen dies or takes another view. Others may still hold this view, and a
    // later layout of it must not reach through the old pointer.
    void releaseOwner() { owner_ = nullptr; }

    // It draws nothing of its own, as a plain view.
    int drawingPaints(const Layer&) const override { return 0; }

    void layoutSubviews() override {
        if (owner_) {
            owner_->runLayout();
        }
    }

private:
    ViewController* owner_;
};

}  // namespace detail

struct ViewController::Presentation {
    std::uint64_t id = 0;
    bool dismissal = false;
    // The screens that arrive (one) or leave (the presented one and those it presents, in order).
    std::vector<std::shared_ptr<ViewController>> screens;
    // May be empty; the finish methods test it before the call.
    Completion completion;
    // The window takes no touches while the screen slides.
    IgnoringInteractionEvents ignoring;
};

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The view can outlive the screen, for example while a superview holds it.
    if (auto* own = dynamic_cast<detail::ControllerView*>(view_.get())) {
        own->releaseOwner();
    }
    // Children held elsewhere also survive, so their plain parent pointers are cleared before they
    // dangle.
    for (const auto& child : children_) {
        child->parent_ = nullptr;
    }
}

// The view.

const std::shared_ptr<View>& ViewController::view() {
    if (!viewLoaded_) {
        // Set before loading, so that a call of view() from inside loadView or viewDidLoad returns
        // at once instead of starting the load again.
        viewLoaded_ = true;
        // A view given earlier through setView takes the place of loadView, but viewDidLoad below
        // still runs for it.
        if (!view_) {
            loadView();
        }
        // An override of loadView that set no view gets the default one, so viewDidLoad has a view
        // to work with.
        if (!view_) {
            ViewController::loadView();
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view == view_) {
        return;
    }
    // The old view loses its link to this screen before it is replaced, otherwise its layout would
    // go on running this screen's hooks.
    if (auto* own = dynamic_cast<detail::ControllerView*>(view_.get())) {
        own->releaseOwner();
    }
    view_ = std::move(view);
}

void ViewController::loadView() {
    setView(std::make_shared<detail::ControllerView>(Screen::mainScreen().bounds(), this));
}

// Reached from ControllerView's layoutSubviews. Containers place their children in the middle
// step, so viewDidLayoutSubviews already sees the final frames.
void ViewController::runLayout() {
    viewWillLayoutSubviews();
    layoutContainedViews();
    viewDidLayoutSubviews();
}

// Titles and items.

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    // Only items that exist are updated. One made later takes title_ when it is created, so
    // nothing is built here just to carry a title.
    if (navigationItem_) {
        navigationItem_->setTitle(title_);
    }
    if (const auto item = existingTabBarItem()) {
        item->setTitle(title_);
    }
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>(title_);
    }
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, nullptr);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
}

void ViewController::setEdgesForExtendedLayout(RectEdge edges) {
    if (edges == edgesForExtendedLayout_) {
        return;
    }
    edgesForExtendedLayout_ = edges;
    // The container computes the child's frame from these edges, so it is the parent's view that
    // needs layout. A parent without a loaded view reads the new edges at its first layout.
    if (parent_ && parent_->view_) {
        parent_->view_->setNeedsLayout();
    }
}

// An extended edge ignores its bar. With an area 480 high at y 0 and bars of 64 and 49, a child
// with RectEdge::None gets y 64 and height 367, and one with RectEdge::All keeps y 0 and height
// 480. Left and Right play no part. Bars taller than the area give height 0, not a negative one.
Rect ViewController::contentFrame(const ViewController& child, const Rect& area, double topBar, double bottomBar) {
    const double top = hasEdge(child.edgesForExtendedLayout(), RectEdge::Top) ? 0 : topBar;
    const double bottom = hasEdge(child.edgesForExtendedLayout(), RectEdge::Bottom) ? 0 : bottomBar;
    return {area.origin.x, area.origin.y + top, area.size.width, std::max(0.0, area.size.height - top - bottom)};
}

// Children.

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    // Null as well when the parent is not held in a shared_ptr or is already being destroyed.
    return parent_ ? parent_->weak_from_this().lock() : nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Adding a child again to the same parent changes neither its place in the list nor its state,
    // and it gets no second notice.
    if (!child || child.get() == this || child->parent_ == this) {
        return;
    }
    if (child->parent_) {
        child->removeFromParentViewController();
    }
    // The notice goes out before the link is made, so parentViewController() is still null inside
    // the hook.
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    if (!parent_) {
        return;
    }
    // The parent's list may hold the last reference. This one keeps the screen alive until its
    // notice has run.
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    parent_->detachChild(*this);
    parent_->finishRemovingChild(*this);
}

void ViewController::detachChild(const ViewController& child) {
    std::erase_if(children_, [&child](const auto& c) { return c.get() == &child; });
}

void ViewController::finishRemovingChild(ViewController& child) {
    // A child in a two-step removal may have joined another parent meanwhile. That move already
    // gave it the notice, so a late call from the old parent must not clear the new link.
    if (child.parent_ != this) {
        return;
    }
    child.parent_ = nullptr;
    child.didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController*) {}

void ViewController::didMoveToParentViewController(ViewController*) {}

template <class T>
std::shared_ptr<T> ViewController::ancestorOfType() const {
    // Starts at the parent and stops at the first match, subclasses included. For a screen in a
    // navigation stack inside tabs, the navigation controller matches on the first step and the
    // tab bar controller on the second.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (dynamic_cast<T*>(p)) {
            return std::dynamic_pointer_cast<T>(p->weak_from_this().lock());
        }
    }
    return nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return ancestorOfType<NavigationController>();
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return ancestorOfType<TabBarController>();
}

std::shared_ptr<SideMenuViewController> ViewController::sideMenuViewController() const {
    return ancestorOfType<SideMenuViewController>();
}

// Appearance.

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    for (const auto& child : children_) {
        // Reads view_ directly: going through view() would load the views of children that were
        // never shown.
        if (view_ && child->view_ && child->view_->isDescendantOfView(view_.get())) {
            shown.push_back(child);
        }
    }
    return shown;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // A hook may drop the last outside reference to this screen, which must survive until its
    // children have been told.
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    if (isAppearing) {
        // A transition may turn round midway: Appearing can go straight to Disappearing and back.
        // Only a call in the direction already taken is ignored.
        if (appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared) {
            return;
        }
        // Loading comes first, so viewDidLoad has run before viewWillAppear.
        loadViewIfNeeded();
        // The state moves before the hook runs, so a repeated call from inside the hook is
        // ignored.
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappearing || appearance_ == AppearanceState::Disappeared) {
            return;
        }
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The list is a fresh copy, so hooks may add or remove children during the loop. A child
    // already moving this way ignores the call.
    for (const auto& child : childViewControllersForAppearance()) {
        child->beginAppearanceTransition(isAppearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        // The end call takes no animated flag of its own; the hook gets the one stored at the
        // start.
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // Nothing was under way, so the children are not told either.
        return;
    }
    for (const auto& child : childViewControllersForAppearance()) {
        child->endAppearanceTransition();
    }
}

// Maps a change of children onto this container's own state, so that no child appears ahead of its
// container.
void ViewController::beginChildAppearanceTransition(ViewController* leaving, ViewController* arriving, bool animated) {
    switch (appearance_) {
        case AppearanceState::Appeared:
            if (leaving) leaving->beginAppearanceTransition(false, animated);
            if (arriving) arriving->beginAppearanceTransition(true, animated);
            break;
        case AppearanceState::Appearing:
            // The arriving child finishes with this screen; the leaving one never shows.
            if (leaving) {
                // Both halves run at once, so the leaving child gets its "will" and "did" calls
                // here and has no part in the container's own end.
                leaving->beginAppearanceTransition(false, false);
                leaving->endAppearanceTransition();
            }
            // Uses the container's flag instead of the argument, because the child arrives as part
            // of the container's transition.
            if (arriving) arriving->beginAppearanceTransition(true, appearanceAnimated_);
            break;
        case AppearanceState::Disappearing:
            // The leaving child began to disappear along with the container and now finishes
            // early. The arriving one hears nothing, as the container is going off.
            if (leaving) leaving->endAppearanceTransition();
            break;
        case AppearanceState::Disappeared:
            break;
    }
}

void ViewController::endChildAppearanceTransition(ViewController* leaving, ViewController* arriving) {
    // The check matters because endAppearanceTransition finishes either direction: a child that
    // has turned back to Appearing would otherwise be reported as appeared.
    if (leaving && leaving->appearance_ == AppearanceState::Disappearing) {
        leaving->endAppearanceTransition();
    }
    // While the container is still Appearing, its own end finishes the arriving child. If that has
    // already happened, this call is ignored.
    if (arriving && appearance_ == AppearanceState::Appeared) {
        arriving->endAppearanceTransition();
    }
}

// Presentation.

ViewController& ViewController::presentationContext() {
    ViewController* top = this;
    while (top->parent_) {
        top = top->parent_;
    }
    return *top;
}

const ViewController& ViewController::presentationContext() const {
    // The walk changes nothing, so casting const away only avoids writing the loop twice.
    return const_cast<ViewController*>(this)->presentationContext();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return presentationContext().presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return presentationContext().presenting_.lock();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           Completion completion) {
    ViewController& context = presentationContext();
    const std::shared_ptr<ViewController> self = context.weak_from_this().lock();
    if (!controller || !self) {
        Log::line("ViewController: nothing to present");
        return;
    }
    if (context.presentation_) {
        Log::line("ViewController: a presentation is under way; the screen is not presented");
        return;
    }
    if (context.presented_) {
        Log::line("ViewController: the screen already presents another; the screen is not presented");
        return;
    }
    // A screen can have only one place: as a child it already has a container, and a live
    // presenting_ means that another screen presents it.
    if (controller.get() == &context || controller->parent_ || !controller->presenting_.expired()) {
        Log::line("ViewController: a screen that is shown elsewhere cannot be presented");
        return;
    }
    // Reads view_ without loading it: a view that was never loaded cannot be on the screen.
    const std::shared_ptr<View>& contextView = context.view_;
    const std::shared_ptr<View> container = contextView ? contextView->superview() : nullptr;
    if (!container) {
        Log::line("ViewController: a screen whose view is not on the screen cannot present");
        return;
    }

    // The links and the record are in place before any hook runs, so viewDidLoad can ask for the
    // presenting screen, and a hook that asks this context to present again is turned away.
    controller->presenting_ = self;
    context.presented_ = controller;
    const std::uint64_t id = ++context.presentationId_;
    context.presentation_ =
        std::make_unique<Presentation>(Presentation{id, false, {controller}, std::move(completion), {}});

    // The first access loads the view, which may run viewDidLoad here.
    const std::shared_ptr<View>& view = controller->view();
    // The new view ends on the same frame as the presenting view, which stays beneath it in the
    // container.
    const Rect final = contextView->frame();
    container->insertSubviewAbove(view, contextView.get());

    context.beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    if (!animated) {
        view->setFrame(final);
        // Without animation everything finishes, completion included, before presentViewController
        // returns.
        context.finishPresentation(id);
        return;
    }
    context.presentation_->ignoring = IgnoringInteractionEvents(container->window());
    // Places the view one container height below its goal without animating that jump. In a
    // container 480 high, a frame at y 0 starts at y 480 and slides up to 0.
    View::performWithoutAnimation([&] { view->setFrame(final.offsetBy(0, container->bounds().size.height)); });
    // The pending animation does not keep the presenting screen alive; if it dies first, the
    // completion does nothing.
    const std::weak_ptr<ViewController> weak = self;
    View::animateWithDuration(
        kPresentationDuration, 0, ViewAnimationOptions::CurveEaseOut, [&] { view->setFrame(final); },
        [weak, id](bool) {
            if (const auto context = weak.lock()) {
                context->finishPresentation(id);
            }
        });
}

void ViewController::finishPresentation(std::uint64_t id) {
    // A presentation may have been finished early by dropPresentedChain. The late animation
    // callback then finds no record, or one with a newer id, and must leave it alone.
    if (!presentation_ || presentation_->id != id || presentation_->dismissal) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // Takes the record out before any hook runs, so viewDidAppear or the completion may start the
    // next presentation or dismissal.
    const std::unique_ptr<Presentation> done = std::move(presentation_);
    endAppearanceTransition();
    for (const auto& screen : done->screens) {
        screen->endAppearanceTransition();
    }
    if (done->completion) {
        done->completion();
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    ViewController* presenter = &presentationContext();
    // Prefers what the context itself presents, then falls back to its presenter. If A presents B
    // and B presents C, a call on B takes away C, and a call on C does the same through B.
    if (!presenter->presented_) {
        const std::shared_ptr<ViewController> presenting = presenter->presenting_.lock();
        if (!presenting) {
            return;
        }
        presenter = presenting.get();
    }
    const std::shared_ptr<ViewController> self = presenter->weak_from_this().lock();
    if (!self || !presenter->presented_) {
        return;
    }
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Follows the links upward from the presenter. A call on A in a chain A, B, C collects B, then
    // C.
    for (auto screen = presenter->presented_; screen; screen = screen->presented_) {
        leaving.push_back(screen);
    }
    // The chain is refused as a whole if any screen in it is in transition, since removing it
    // would break that screen's pending finish.
    const bool busy = presenter->presentation_ ||
                      std::any_of(leaving.begin(), leaving.end(), [](const auto& s) { return s->presentation_ != nullptr; });
    if (busy) {
        Log::line("ViewController: a presentation is under way; nothing is dismissed");
        return;
    }

    const std::uint64_t id = ++presenter->presentationId_;
    const std::shared_ptr<ViewController> top = leaving.back();
    presenter->presentation_ =
        std::make_unique<Presentation>(Presentation{id, true, leaving, std::move(completion), {}});
    // Told from the top of the pile down, and the presenter last, so leaving screens hear before
    // the arriving one.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        (*it)->beginAppearanceTransition(false, animated);
    }
    presenter->beginAppearanceTransition(true, animated);

    // Only the topmost view slides. Those between it and the presenter stay where they are until
    // finishDismissal removes them.
    const std::shared_ptr<View>& view = top->view_;
    const std::shared_ptr<View> container = view ? view->superview() : nullptr;
    // Without a container there is nothing to slide, so the dismissal still completes, at once.
    if (!animated || !container) {
        presenter->finishDismissal(id);
        return;
    }
    presenter->presentation_->ignoring = IgnoringInteractionEvents(container->window());
    const Rect gone = view->frame().offsetBy(0, container->bounds().size.height);
    const std::weak_ptr<ViewController> weak = self;
    View::animateWithDuration(
        kPresentationDuration, 0, ViewAnimationOptions::CurveEaseIn, [&] { view->setFrame(gone); },
        [weak, id](bool) {
            if (const auto presenter = weak.lock()) {
                presenter->finishDismissal(id);
            }
        });
}

void ViewController::finishDismissal(std::uint64_t id) {
    // The same guard as in finishPresentation, for records of the other kind.
    if (!presentation_ || presentation_->id != id || !presentation_->dismissal) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // The record also owns the leaving screens, so clearing the presented_ links below cannot
    // destroy one in the middle of the loop.
    const std::unique_ptr<Presentation> done = std::move(presentation_);
    for (auto it = done->screens.rbegin(); it != done->screens.rend(); ++it) {
        ViewController& screen = **it;
        if (screen.view_) {
            screen.view_->removeFromSuperview();
        }
        // The links go before the hook, so inside viewDidDisappear the screen is already free to
        // be presented again.
        screen.presented_ = nullptr;
        screen.presenting_.reset();
        screen.endAppearanceTransition();
    }
    presented_ = nullptr;
    endAppearanceTransition();
    if (done->completion) {
        done->completion();
    }
}

void ViewController::dropPresentedChain() {
    // First completes the transitions under way, since dismissViewControllerAnimated refuses while
    // one is pending. Finishing a dismissal clears that screen's presented_, which also ends the
    // walk there.
    for (ViewController* screen = this; screen; screen = screen->presented_.get()) {
        if (screen->presentation_) {
            if (screen->presentation_->dismissal) {
                screen->finishDismissal(screen->presentation_->id);
            } else {
                screen->finishPresentation(screen->presentation_->id);
            }
        }
    }
    if (presented_) {
        dismissViewControllerAnimated(false);
    }
}

std::string ViewController::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates the buffer with malloc, so it is released with free, which accepts
    // null. If demangling fails, the raw name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Keeps what follows the last "::", so "kit::NavigationController" becomes
    // "NavigationController".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace kit
