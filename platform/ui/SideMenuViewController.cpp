/*
 * Keeps three stacked layers (background image, menu container, content container) and drives the
 * slide with two flags: menuVisible_ turns to the new state as a slide starts, animating_ stays
 * true until it has ended. presentLeftMenuViewController() and hideMenuViewController() set the
 * flags, tell the delegate, and let placeContent() and the menu's alpha change inside an
 * animation, or at once when off screen. Both ways end in finishShow() or finishHide(), which
 * release the touch block and close the menu's appearance transition. menu_ is set only in the
 * constructor, so the finishing steps can rely on the check made at the start.
 */
#include "platform/ui/SideMenuViewController.h"

#include "platform/core/Runtime.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScreenInspector.h"
#include "platform/ui/SideMenuViewControllerDelegate.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace kit {

SideMenuViewController::SideMenuViewController(std::shared_ptr<ViewController> content,
                                               std::shared_ptr<ViewController> leftMenu)
    : content_(std::move(content)),
      menu_(std::move(leftMenu)),
      backgroundView_(std::make_shared<ImageView>()),
      menuContainer_(std::make_shared<View>()),
      contentContainer_(std::make_shared<View>()),
      contentButton_(std::make_shared<Button>(ButtonType::Custom)) {
    // Either screen may be null and is then left out. Both become children here, before any view
    // exists; their views join the hierarchy in loadView().
    for (const auto& child : {menu_, content_}) {
        if (child) {
            addChildViewController(child);
            child->didMoveToParentViewController(this);
        }
    }
    backgroundView_->setContentMode(ViewContentMode::ScaleAspectFill);
    // Hidden and alpha go together: alpha is what the slide animates, while hidden takes the
    // container out altogether between slides.
    menuContainer_->setHidden(true);
    menuContainer_->setAlpha(0);
    contentButton_->setHidden(true);
    applyShadow();
}

SideMenuViewController::~SideMenuViewController() = default;

// Settings.

void SideMenuViewController::setBackgroundImage(ImagePtr image) {
    backgroundImage_ = std::move(image);
    backgroundView_->setImage(backgroundImage_);
}

void SideMenuViewController::setContentViewShadowEnabled(bool enabled) {
    shadowEnabled_ = enabled;
    applyShadow();
}

void SideMenuViewController::setContentViewShadowColor(const Color& color) {
    shadowColor_ = color;
    applyShadow();
}

void SideMenuViewController::setContentViewShadowOffset(Size offset) {
    shadowOffset_ = offset;
    applyShadow();
}

void SideMenuViewController::setContentViewShadowOpacity(double opacity) {
    shadowOpacity_ = opacity;
    applyShadow();
}

void SideMenuViewController::setContentViewShadowRadius(double radius) {
    shadowRadius_ = radius;
    applyShadow();
}

// Pushes all shadow settings to the layer in one go, so each setter can simply store its value and
// call this. It must also run whenever menuVisible_ or animating_ changes whether the shadow can
// show: presenting calls it after both flags are set, finishHide() after both are false.
void SideMenuViewController::applyShadow() {
    Layer& layer = contentContainer_->layer();
    layer.setShadowColor(shadowColor_);
    layer.setShadowOffset(shadowOffset_);
    // The shadow falls on the menu: while the content covers the screen it cannot show, and
    // drawing it would blur the whole content in every frame.
    const bool canShow = menuVisible_ || animating_;
    layer.setShadowOpacity(shadowEnabled_ && canShow ? shadowOpacity_ : 0);
    layer.setShadowRadius(shadowRadius_);
}

// During a slide the value is only stored, so that the running animation keeps its target; the
// next placement picks it up.
void SideMenuViewController::setScaleContentView(bool scale) {
    scaleContent_ = scale;
    if (!animating_) {
        placeContent(menuVisible_);
    }
}

void SideMenuViewController::setContentViewScaleValue(double scale) {
    // Values outside the range are pulled in: 1.5 becomes 1, so the content never grows beyond its
    // own size.
    scaleValue_ = std::clamp(scale, 0.0, 1.0);
    if (!animating_) {
        placeContent(menuVisible_);
    }
}

// Swaps the content in containment order: the new child is added and the old one told it will
// leave, then the views change places, then the appearance calls run, and only after them is the
// old child removed and the new one told it has arrived. Null leaves the container empty. A
// controller that already has a parent is refused, which also rules out the menu.
void SideMenuViewController::setContentViewController(std::shared_ptr<ViewController> content) {
    if (content == content_ || (content && content->parentViewController())) {
        return;
    }
    // The calls below reach code of the child screens, which may drop the last outside reference
    // to this container; keep holds it until the method returns.
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    const std::shared_ptr<ViewController> old = std::move(content_);
    content_ = std::move(content);
    if (content_) {
        addChildViewController(content_);
    }
    if (old) {
        old->willMoveToParentViewController(nullptr);
    }
    if (isViewLoaded()) {
        // The old view is taken out only if it still sits in this container, as it may have been
        // moved elsewhere since.
        if (old && old->isViewLoaded() && old->viewIfLoaded()->superview() == contentContainer_) {
            old->viewIfLoaded()->removeFromSuperview();
        }
        if (content_) {
            const std::shared_ptr<View>& view = content_->view();
            // The container's bounds are in its own coordinates, so the new view fits even while
            // the container is scaled and shifted for an open menu.
            view->setFrame(contentContainer_->bounds());
            // Below the button, or the new view would cover it and a tap on the content would no
            // longer close the menu.
            contentContainer_->insertSubviewBelow(view, contentButton_.get());
        }
    }
    // Begin and end follow each other directly because the exchange has no animation.
    beginChildAppearanceTransition(old.get(), content_.get(), false);
    endChildAppearanceTransition(old.get(), content_.get());
    if (old) {
        old->removeFromParentViewController();
    }
    if (content_) {
        content_->didMoveToParentViewController(this);
    }
}

// The view.

void SideMenuViewController::loadView() {
    ViewController::loadView();
    const std::shared_ptr<View>& root = viewIfLoaded();
    const Rect area = root->bounds();
    root->setBackgroundColor(Color::black());
    backgroundView_->setFrame(area);
    menuContainer_->setFrame(area);
    contentContainer_->setFrame(area);
    contentButton_->setFrame(area);
    // The order of adding is the order of drawing: background at the back, the menu over it, the
    // content on top, so that at rest the content covers both.
    root->addSubview(backgroundView_);
    root->addSubview(menuContainer_);
    root->addSubview(contentContainer_);
    if (menu_) {
        const std::shared_ptr<View>& view = menu_->view();
        view->setFrame(area);
        menuContainer_->addSubview(view);
    }
    if (content_) {
        const std::shared_ptr<View>& view = content_->view();
        view->setFrame(area);
        contentContainer_->addSubview(view);
    }
    // Added last to lie over the content's view, and inside the content container so that it moves
    // and shrinks with it. It stays hidden until the menu is presented; otherwise it would take
    // the content's touches.
    contentContainer_->addSubview(contentButton_);
    // The button belongs to this object, so a strong capture in its action would form a cycle and
    // keep both alive. The delayed call uses the same weak pointer and does nothing if the
    // container has gone by then.
    const std::weak_ptr<ViewController> weak = weak_from_this();
    if (menu_ && Runtime::exists()) {
        // Once the screen that comes with the view has settled, in a pass of the run loop of its own.
        Runtime::current().mainQueue().after(seconds(kPrepareMenuDelay), [weak] {
            if (const auto self = std::static_pointer_cast<SideMenuViewController>(weak.lock())) {
                self->prepareMenuTexts();
            }
        });
    }
    contentButton_->addTarget(
        [weak](Control&) {
            if (const auto self = std::static_pointer_cast<SideMenuViewController>(weak.lock())) {
                self->hideMenuViewController();
            }
        },
        ControlEvents::TouchUpInside);
}

namespace {

// Walks the whole view tree, hidden views included. The returned text is dropped; the call is made
// for the layout work it causes.
void layOutTexts(const View& view) {
    (void)ScreenInspector::drawnTextOf(view);
    for (const auto& subview : view.subviews()) {
        layOutTexts(*subview);
    }
}

}  // namespace

// Does nothing once the menu has been presented, since its drawing then does this work itself.
void SideMenuViewController::prepareMenuTexts() const {
    if (menu_ && !menuVisible_) {
        if (const std::shared_ptr<View>& view = menu_->viewIfLoaded()) {
            layOutTexts(*view);
        }
    }
}

void SideMenuViewController::layoutContainedViews() {
    const Rect area = viewIfLoaded()->bounds();
    backgroundView_->setFrame(area);
    menuContainer_->setFrame(area);
    if (menu_ && menu_->isViewLoaded()) {
        menu_->viewIfLoaded()->setFrame(menuContainer_->bounds());
    }
    // During a slide the place of the content belongs to the animation, so only the frames of the
    // views inside are brought up to date.
    if (!animating_) {
        placeContent(menuVisible_);
    }
    const Rect content{Point{}, area.size};
    if (content_ && content_->isViewLoaded()) {
        content_->viewIfLoaded()->setFrame(content);
    }
    contentButton_->setFrame(content);
}

// Sets bounds, transform and centre rather than a frame, because a frame is not a dependable input
// once a scale is applied. The setters can call this before the view is loaded; the container's
// own size then stands in for the root's.
void SideMenuViewController::placeContent(bool menuShown) {
    const std::shared_ptr<View>& root = viewIfLoaded();
    const Size size = root ? root->bounds().size : contentContainer_->bounds().size;
    contentContainer_->setBounds({Point{}, size});
    if (!menuShown) {
        contentContainer_->setTransform(AffineTransform::identity());
        contentContainer_->setCenter({size.width / 2, size.height / 2});
        return;
    }
    // Scaling works about the centre, so the centre lies half the scaled width right of the wanted
    // left edge. At width 375 and scale 0.7 that is 305 + 131.25 = 436.25; with scaling off it is
    // 305 + 187.5 = 492.5. The left edge is at 305 both times.
    const double scale = scaleContent_ ? scaleValue_ : 1;
    contentContainer_->setTransform(AffineTransform::scale(scale, scale));
    contentContainer_->setCenter({size.width * kContentLeftEdge + size.width * scale / 2, size.height / 2});
}

std::vector<std::shared_ptr<ViewController>> SideMenuViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    if (content_) {
        shown.push_back(content_);
    }
    // The menu is listed only while it shows at rest. During a slide it gets its own begin and end
    // calls from the show and hide methods.
    if (menu_ && menuVisible_ && !animating_) {
        shown.push_back(menu_);
    }
    return shown;
}

bool SideMenuViewController::isOnScreen() const {
    const std::shared_ptr<View>& root = viewIfLoaded();
    return root && root->window() && appearanceState() == AppearanceState::Appeared;
}

// Showing and hiding.

void SideMenuViewController::presentLeftMenuViewController() {
    if (menuVisible_ || animating_ || !menu_) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // Both flags are set before any outside code runs, so a show or hide request made from the
    // delegate's "will" call is turned away.
    menuVisible_ = true;
    animating_ = true;
    applyShadow();
    const std::uint64_t id = ++animationId_;
    if (Application::exists()) {
        Application& application = Application::sharedApplication();
        // Remembered so that hiding can put it back; it is read before the menu's style replaces
        // it.
        styleBeforeMenu_ = application.statusBarStyle();
        application.setStatusBarStyle(menuStatusBarStyle_);
    }
    if (const auto listener = delegate()) {
        listener->sideMenuWillShowMenuViewController(*this, *menu_);
    }
    // Without a shared owner the weak pointer would be empty and the completion could never reach
    // finishShow(), so the change is then made at once, as it is off screen.
    const bool animate = isOnScreen() && keep;
    if (animate) {
        menu_->beginAppearanceTransition(true, true);
    }
    menuContainer_->setHidden(false);
    contentButton_->setHidden(false);
    if (!animate) {
        placeContent(true);
        menuContainer_->setAlpha(1);
        finishShow(id);
        return;
    }
    ignoring_ = IgnoringInteractionEvents(viewIfLoaded()->window());
    // The completion comes later and must not keep the container alive, hence the weak pointer.
    // The id ties it to this one slide.
    const std::weak_ptr<ViewController> weak = keep;
    View::animateWithDuration(
        kAnimationDuration,
        [this] {
            placeContent(true);
            menuContainer_->setAlpha(1);
        },
        [weak, id](bool) {
            if (const auto self = std::static_pointer_cast<SideMenuViewController>(weak.lock())) {
                self->finishShow(id);
            }
        });
}

// Runs once per slide: an id older than animationId_ belongs to an earlier slide, and a cleared
// animating_ means this one has already been finished.
void SideMenuViewController::finishShow(std::uint64_t id) {
    if (id != animationId_ || !animating_) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // Cleared before the delegate is told, so that it may call hideMenuViewController() straight
    // from its "did" call.
    animating_ = false;
    ignoring_.reset();
    menu_->endAppearanceTransition();
    if (const auto listener = delegate()) {
        listener->sideMenuDidShowMenuViewController(*this, *menu_);
    }
}

void SideMenuViewController::hideMenuViewController() {
    if (!menuVisible_ || animating_ || !menu_) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    // From here isLeftMenuVisible() answers false, although the menu can still be seen fading out.
    menuVisible_ = false;
    animating_ = true;
    const std::uint64_t id = ++animationId_;
    if (styleBeforeMenu_ && Application::exists()) {
        Application::sharedApplication().setStatusBarStyle(*styleBeforeMenu_);
    }
    // Cleared even if nothing was restored, so that an old style cannot return after a later show.
    styleBeforeMenu_.reset();
    if (const auto listener = delegate()) {
        listener->sideMenuWillHideMenuViewController(*this, *menu_);
    }
    menu_->beginAppearanceTransition(false, true);
    // Hidden at the start of the slide, not at its end, as there is nothing left for a tap on it
    // to do.
    contentButton_->setHidden(true);
    if (!isOnScreen() || !keep) {
        placeContent(false);
        menuContainer_->setAlpha(0);
        finishHide(id);
        return;
    }
    ignoring_ = IgnoringInteractionEvents(viewIfLoaded()->window());
    const std::weak_ptr<ViewController> weak = keep;
    View::animateWithDuration(
        kAnimationDuration,
        [this] {
            placeContent(false);
            menuContainer_->setAlpha(0);
        },
        [weak, id](bool) {
            if (const auto self = std::static_pointer_cast<SideMenuViewController>(weak.lock())) {
                self->finishHide(id);
            }
        });
}

// Counterpart of finishShow(), with the same guard against a stale or repeated call.
void SideMenuViewController::finishHide(std::uint64_t id) {
    if (id != animationId_ || !animating_) {
        return;
    }
    const std::shared_ptr<ViewController> keep = weak_from_this().lock();
    animating_ = false;
    ignoring_.reset();
    // Both flags are false now, so this brings the shadow's opacity to 0. Before animating_ was
    // cleared it would have left the shadow on.
    applyShadow();
    // Only now, since hiding the container earlier would cut off the fade.
    menuContainer_->setHidden(true);
    menu_->endAppearanceTransition();
    if (const auto listener = delegate()) {
        listener->sideMenuDidHideMenuViewController(*this, *menu_);
    }
}

}  // namespace kit
