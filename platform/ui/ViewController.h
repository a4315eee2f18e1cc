#pragma once

#include "platform/graphics/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class NavigationController;
class NavigationItem;
class SideMenuViewController;
class TabBarController;
class TabBarItem;
class View;

namespace detail {
class ControllerView;
}

// The edges of a screen's view that may reach under the bars around it, combined with |.
enum class RectEdge : unsigned {
    None = 0,
    Top = 1u << 0,
    Left = 1u << 1,
    Bottom = 1u << 2,
    Right = 1u << 3,
    All = 0xFu,
};

constexpr RectEdge operator|(RectEdge a, RectEdge b) {
    return static_cast<RectEdge>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasEdge(RectEdge edges, RectEdge edge) {
    return (static_cast<unsigned>(edges) & static_cast<unsigned>(edge)) != 0;
}

// Where a screen's view stands in its passage on and off the screen.
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// A screen: it owns a view that it loads on first use, hears when that view comes on and goes off
// the screen, and may hold child screens (a navigation stack, the tabs) and present another screen
// over itself. Screens live in std::shared_ptr (std::make_shared<MyScreen>()); a parent holds its
// children and a presenting screen the one it presents.
//
// Life of the view: the first call of view() runs loadView (a plain view the size of the main
// screen, unless overridden) and then viewDidLoad. Layout of the view that the default loadView
// makes (containers keep it) calls viewWillLayoutSubviews and viewDidLayoutSubviews around the
// view's own layout; a view of another class set with setView lays out without them.
//
// Appearance: viewWillAppear, viewDidAppear, viewWillDisappear and viewDidDisappear follow the
// transitions that bring the view on and off the screen: the "will" calls when a transition starts
// (the screen that leaves first, then the one that arrives), the "did" calls once it has ended (in
// the same order). A screen hears them only while its container is on the screen; containers pass
// their own appearance on to the children they show.
//
// Presentation: presentViewController puts another screen over the whole window, sliding it up
// from the bottom edge when animated; dismissViewControllerAnimated takes it away again. While a
// screen slides up or down the window takes no new touches. The presenting screen is the topmost
// screen of the caller's containers; a child that presents or dismisses acts through it, as on the
// platform.
//
// The hooks (viewDidLoad, the appearance and layout calls, the parent notices) have empty bodies
// here: overrides need not call them. Main thread only.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    using Completion = std::function<void()>;

    // The duration of the modal slide.
    static constexpr double kPresentationDuration = 0.4;

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first access.
    const std::shared_ptr<View>& view();
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Sets the view; loadView overrides call it. A screen whose view was set from outside its
    // loadView still runs viewDidLoad on the next view().
    void setView(std::shared_ptr<View> view);

    // The title; setting it also sets the title of the navigation item and of the tab item.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    // What the navigation bar shows while this screen is on top of a navigation stack (made on
    // first use with the screen's title).
    const std::shared_ptr<NavigationItem>& navigationItem();
    // What a tab bar shows for this screen (made on first use with the screen's title).
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // Whether the tab bar goes away while this screen is in a navigation stack above its root.
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    // Which edges of the view reach under the navigation bar and the tab bar (all by default);
    // RectEdge::None keeps the content below the one and above the other.
    RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(RectEdge edges);

    // Child screens. addChildViewController tells the child willMoveToParentViewController(this)
    // (after taking it from a former parent); removeFromParentViewController tells it
    // didMoveToParentViewController(nullptr). The other two notices are the caller's to give, and
    // adding the child's view to this view is the caller's too.
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent);
    virtual void didMoveToParentViewController(ViewController* parent);

    // The nearest container of each kind among this screen's parents (this screen excluded).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SideMenuViewController> sideMenuViewController() const;

    // Presents `controller` over the window. Nothing happens (a console line says why) when the
    // presenting screen is not in a window, already presents a screen, or is in the middle of a
    // presentation, or when `controller` is null, already presented or a child. The completion
    // runs once the presented screen has appeared.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               Completion completion = {});
    // Dismisses the screen presented by this screen's presenting screen, with every screen that
    // it presents in turn; called on a presented screen (or a child of one), dismisses that
    // screen. The completion runs once it has gone. Nothing happens when there is nothing to
    // dismiss or a presentation is under way.
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    // The screen that this screen's presenting screen presents (not only one this screen did).
    std::shared_ptr<ViewController> presentedViewController() const;
    // The screen that presented this screen or its nearest presented ancestor.
    std::shared_ptr<ViewController> presentingViewController() const;

    // The appearance state machine. Containers call these to bring a child's view on or off the
    // screen; each call that does not move the state on is ignored, so the hooks are never told
    // twice. A screen passes them on to childViewControllersForAppearance().
    AppearanceState appearanceState() const { return appearance_; }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // The name of the screen's class, without its namespace ("NavigationController"): what
    // others check a screen's kind by where they know only the name. A screen that stands in for
    // another class reports that class's name.
    virtual std::string className() const;

    // The platform's back button of a navigation bar asks the top screen before it pops it:
    // false keeps the screen (it handles the back action itself).
    virtual bool navigationShouldPopOnBackButton() { return true; }

protected:
    // Makes the view: by default a plain view over the main screen. Overrides call setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // For containers: the children whose appearance follows this screen's. By default every
    // child whose view is inside this screen's view.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
    // For containers: lays out the children's views and the container's own bars, between
    // viewWillLayoutSubviews and viewDidLayoutSubviews.
    virtual void layoutContainedViews() {}
    // The tab item this screen has made so far (null before tabBarItem() first ran).
    virtual std::shared_ptr<TabBarItem> existingTabBarItem() const { return tabBarItem_; }

    // The frame a child's view takes within `area` (in this view's coordinates) when bars of
    // `topBar` and `bottomBar` points cover its top and bottom, by the child's extended edges.
    static Rect contentFrame(const ViewController& child, const Rect& area, double topBar, double bottomBar);

    // For containers that change the view shown, in the order of a transition: both "will" calls
    // at its start, both "did" calls at its end. They pass this container's own state on: while
    // it is on the screen the children hear the transition; while it is coming on, the leaving
    // child goes at once and the arriving one finishes with the container; otherwise nothing.
    void beginChildAppearanceTransition(ViewController* leaving, ViewController* arriving, bool animated);
    void endChildAppearanceTransition(ViewController* leaving, ViewController* arriving);

    // For containers whose children leave in two steps (a navigation pop): the child leaves the
    // list at once and keeps its parent until finishRemovingChild tells it
    // didMoveToParentViewController(nullptr).
    void detachChild(const ViewController& child);
    void finishRemovingChild(ViewController& child);

private:
    friend class detail::ControllerView;
    friend class Application;

    // The presentation that this screen runs, as its presenting screen.
    struct Presentation;

    void runLayout();
    template <class T>
    std::shared_ptr<T> ancestorOfType() const;
    // The topmost screen of this screen's containers (this screen without a parent).
    ViewController& presentationContext();
    const ViewController& presentationContext() const;
    // Takes away the presented screens at once (the window's root is being replaced).
    void dropPresentedChain();
    void finishPresentation(std::uint64_t id);
    void finishDismissal(std::uint64_t id);

    std::shared_ptr<View> view_;
    bool viewLoaded_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    RectEdge edgesForExtendedLayout_ = RectEdge::All;

    ViewController* parent_ = nullptr;  // the parent holds this screen
    std::vector<std::shared_ptr<ViewController>> children_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::unique_ptr<Presentation> presentation_;
    std::uint64_t presentationId_ = 0;

    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
};

}  // namespace kit
