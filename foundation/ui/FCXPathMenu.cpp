/*
 * Moves the items by writing their final geometry straight to the views and laying keyframe
 * animations over the change. setMenusArray computes the points of each flight from the main
 * button's centre, so that button must exist first; expand and shrink then animate along those
 * points. expanding_ ties the steps together: a tap reads it to choose the direction, expandMenu
 * or shrinkMenu flips it, and turnMainButton reads the flipped value, once for its angle and again
 * when the closing turn ends.
 */
#include "foundation/ui/FCXPathMenu.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/Transform3D.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/TimingFunction.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// With centre (100, 100), radius 120 and angle π/2 the result is (100, −20), straight above the
// centre.
kit::Point onCircle(kit::Point center, double radius, double angle) {
    // Angles run counter-clockwise as seen on screen, where y grows downwards.
    return {center.x + radius * std::cos(angle), center.y - radius * std::sin(angle)};
}

std::shared_ptr<const kit::Animation> group(std::shared_ptr<kit::KeyframeAnimation> position,
                                            std::shared_ptr<kit::KeyframeAnimation> transform,
                                            std::shared_ptr<kit::KeyframeAnimation> rotation) {
    // Key times are fractions of a part's own duration, so parts and group share one length;
    // otherwise a part would end early or be cut off by the group.
    for (const auto& part : {position, transform, rotation}) part->setDuration(FCXPathMenu::kAnimationDuration);
    auto all = std::make_shared<kit::AnimationGroup>();
    all->setAnimations({position, transform, rotation});
    all->setDuration(FCXPathMenu::kAnimationDuration);
    all->setFillMode(kit::FillMode::Forwards);
    all->setTimingFunction(kit::TimingFunction::easeIn());
    return all;
}

// Keeps the frame's origin and makes it a square of the given side.
void resizeKeepingOrigin(kit::View& view, double side) {
    const kit::Rect frame = view.frame();
    view.setFrame({frame.origin.x, frame.origin.y, side, side});
}

}  // namespace

FCXPathMenu::FCXPathMenu(const kit::Rect& frame) : kit::View(frame) {}

std::shared_ptr<FCXPathMenu> FCXPathMenu::initWithFrame(const kit::Rect& frame,
                                                        const std::shared_ptr<kit::View>& superView,
                                                        MenusArray menusArray) {
    auto menu = std::make_shared<FCXPathMenu>(frame);
    menu->mainButton_ = std::make_shared<kit::Button>(kit::ButtonType::Custom, frame);
    menu->mainButton_->setBackgroundImage(kit::Image::named(kMainButtonImageName), kit::ControlState::Normal);
    // The menu owns the button and the button owns this handler, so a strong capture would form a
    // cycle that keeps both alive.
    menu->mainButton_->addTarget(
        [weak = menu->weakSelf()](kit::Control&) {
            if (auto self = weak.lock()) self->mainButtonAction();
        },
        kit::ControlEvents::TouchUpInside);
    // The host must be set before the items, because setMenusArray adds them to it; the main
    // button joins the host after them so that it ends up on top.
    menu->pathSuperView_ = superView;
    menu->setMenusArray(std::move(menusArray));
    if (superView) superView->addSubview(menu->mainButton_);
    return menu;
}

std::weak_ptr<FCXPathMenu> FCXPathMenu::weakSelf() {
    return std::static_pointer_cast<FCXPathMenu>(shared_from_this());
}

void FCXPathMenu::setMenusArray(MenusArray menusArray) {
    // Compares pointers and their order, not the items' contents: the same items with a changed
    // angle or level return here and keep their old points. Going on would also add another tap
    // handler to each of them.
    if (menusArray == menusArray_) return;
    menusArray_ = std::move(menusArray);
    const auto host = pathSuperView_.lock();
    const kit::Rect mainFrame = mainButton_->frame();
    const kit::Point center = mainButton_->center();
    for (const auto& item : menusArray_) {
        if (!item) continue;
        // Weak for the same reason as the menu: the item holds the handler that refers to it.
        std::weak_ptr<FCXPathButtonItem> weakItem = item;
        item->addTarget(
            [weak = weakSelf(), weakItem](kit::Control&) {
                const auto self = weak.lock();
                const auto tapped = weakItem.lock();
                if (self && tapped) self->menuAction(*tapped);
            },
            kit::ControlEvents::TouchUpInside);
        item->setFrame(mainFrame);
        // The points are fixed here, so an item's angle and level must be set before it is handed
        // over, and moving the main button later does not update them. With centre (50, 50), level
        // 2 and angle 0, the far point is (330, 50), the near point (270, 50) and the end point
        // (290, 50).
        item->setStartPoint(center);
        const double level = item->expandLevel();
        const double angle = item->expandAngle();
        item->setFarPoint(onCircle(center, kFarRadius * level, angle));
        item->setNearPoint(onCircle(center, kNearRadius * level, angle));
        item->setEndPoint(onCircle(center, kEndRadius * level, angle));
        if (host) host->addSubview(item);
    }
}

void FCXPathMenu::placeItemsAtMainButton(bool hidden) {
    // Puts the main button upright without animation. When the menu opens this happens before
    // turnMainButton, so the turn starts from zero.
    mainButton_->setTransform(kit::AffineTransform::rotation(0));
    const kit::Point center = mainButton_->center();
    for (const auto& item : menusArray_) {
        if (!item) continue;
        item->setCenter(center);
        item->setHidden(hidden);
    }
}

void FCXPathMenu::showButton() {
    mainButton_->setHidden(false);
    showMenus();
}

void FCXPathMenu::hideButton() {
    mainButton_->setHidden(true);
    hideMenus();
}

void FCXPathMenu::showMenus() { placeItemsAtMainButton(false); }

void FCXPathMenu::hideMenus() { placeItemsAtMainButton(true); }

// The callback gets the state before the tap takes effect, so false means the menu is about to
// open. expanding_ is read again afterwards, so a callback that calls setExpanding changes the
// direction taken.
void FCXPathMenu::mainButtonAction() {
    if (mainButtonClickBlock_) mainButtonClickBlock_(expanding_);
    if (expanding_) shrinkMenu();
    else expandMenu();
}

void FCXPathMenu::menuAction(FCXPathButtonItem& item) {
    // The callbacks may let go of this menu; keep it until the tap is handled.
    const auto keepAlive = shared_from_this();
    if (menuClickBlock_) menuClickBlock_(item.tag());
    // Takes the same path as a tap on the main button, so mainButtonClickBlock_ is also called,
    // after menuClickBlock_.
    mainButtonAction();
    // Hides the items at once instead of waiting for the closing turn to end, so their flight back
    // is not seen after a choice.
    hideMenus();
}

// Must run after expanding_ has been flipped, since the angle is that of the new state: −π/4 for a
// menu just opened, 0 for one just closed.
void FCXPathMenu::turnMainButton(bool hideMenusWhenDone) {
    const auto button = mainButton_;
    const double angle = expanding_ ? -kPi / 4 : 0;
    kit::View::animateWithDuration(
        kAnimationDuration, [button, angle] { button->setTransform(kit::AffineTransform::rotation(angle)); },
        [weak = weakSelf(), hideMenusWhenDone](bool) {
            if (!hideMenusWhenDone) return;
            // A menu reopened while it was closing stays open with its items shown.
            if (auto self = weak.lock(); self && !self->expanding_) self->hideMenus();
        });
}

void FCXPathMenu::expandMenu() {
    expand();
    expanding_ = !expanding_;
    turnMainButton(false);
}

void FCXPathMenu::shrinkMenu() {
    shrink();
    expanding_ = !expanding_;
    turnMainButton(true);
}

void FCXPathMenu::expand() {
    // The last close left the items hidden, so they are shown and gathered at the main button
    // before they fly out.
    showMenus();
    for (const auto& item : menusArray_) {
        if (item) expand(*item, 1.0);
    }
}

void FCXPathMenu::shrink() {
    for (const auto& item : menusArray_) {
        if (item) shrink(*item, 0.8);
    }
}

void FCXPathMenu::expand(FCXPathButtonItem& item, double scale) {
    auto rotation = std::make_shared<kit::KeyframeAnimation>("transform.rotation.z");
    rotation->setValues({kPi, 0.0});
    rotation->setKeyTimes({0.4, 0.5});

    auto transform = std::make_shared<kit::KeyframeAnimation>("transform");
    transform->setValues({kit::Transform3D::scale(scale, scale, 1)});
    transform->setKeyTimes({0.8, 0.9});
    transform->setTimingFunction(kit::TimingFunction::linear());

    // The item shoots past its resting place, falls back short of it and then settles: 140, 110
    // and 120 points from the main button at level 1.
    auto position = std::make_shared<kit::KeyframeAnimation>("position");
    kit::Path path;
    path.moveTo(item.startPoint());
    path.lineTo(item.farPoint());
    path.lineTo(item.nearPoint());
    path.lineTo(item.endPoint());
    position->setPath(path);

    item.layer().addAnimation(*group(position, transform, rotation), kExpandKey);
    // The view itself takes its final size and place now, so the item is already there when the
    // animation ends. The size comes before the centre because a resize that keeps the origin
    // shifts the centre: growing a 40-point square to 72 moves it by 16 points each way.
    resizeKeepingOrigin(item, kItemSide * scale);
    item.setCenter(item.endPoint());
}

void FCXPathMenu::shrink(FCXPathButtonItem& item, double scale) {
    auto rotation = std::make_shared<kit::KeyframeAnimation>("transform.rotation.z");
    rotation->setValues({0.0, 2 * kPi, 0.0});
    rotation->setKeyTimes({0, 0.4, 0.5});

    auto transform = std::make_shared<kit::KeyframeAnimation>("transform");
    transform->setValues({kit::Transform3D::scale(1, 1, 1), kit::Transform3D::scale(scale, scale, 1)});
    transform->setKeyTimes({0.4, 0.5});
    transform->setTimingFunction(kit::TimingFunction::linear());

    // The way back swings out to the far point and then goes straight home; the near point plays
    // no part in it.
    auto position = std::make_shared<kit::KeyframeAnimation>("position");
    kit::Path path;
    path.moveTo(item.endPoint());
    path.lineTo(item.farPoint());
    path.lineTo(item.startPoint());
    position->setPath(path);

    item.layer().addAnimation(*group(position, transform, rotation), kShrinkKey);
    // With a scale of 0.8 the side becomes 57.6 points; the next expand, called with 1.0, restores
    // 72.
    resizeKeepingOrigin(item, kItemSide * scale);
    item.setCenter(item.startPoint());
}
