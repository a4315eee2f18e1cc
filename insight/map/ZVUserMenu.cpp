/*
 * Drives a title button that drops a two-item choice, with one view holding the button and, while
 * open, catching touches over its whole host. A tap on the title goes to btnDidClick, which opens
 * through addMenuView or closes through removeMenu; a tap on an item goes to typeDidSelected,
 * which closes first and then reports to the delegate. A set menuBgView_ is what counts as open,
 * and closing_ keeps a second closing animation from starting. The view has to be in a superview
 * before the menu can open.
 */
#include "insight/map/ZVUserMenu.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "selection/ZVTopBarView.h"

std::shared_ptr<ZVUserMenu> ZVUserMenu::init() {
    auto menu = std::make_shared<ZVUserMenu>();
    // Runs after make_shared because shared_from_this in createSubViews needs an object that a
    // shared_ptr already owns.
    menu->createSubViews();
    return menu;
}

double ZVUserMenu::screenWidth() { return kit::Screen::mainScreen().bounds().size.width; }

void ZVUserMenu::createSubViews() {
    setBackgroundColor(kit::Color::clear());
    userBtn_ = std::make_shared<kit::Button>();
    if (const auto font = ZV::appLantingThinBlack(16)) userBtn_->titleLabel().setFont(*font);
    userBtn_->setTitle(kMembersTitle, kit::ControlState::Normal);
    userBtn_->setTitleColor(ZV::colorWithHexString(kRestColor, 1), kit::ControlState::Normal);
    // The button belongs to this view and keeps the handler, so a strong pointer here would form a
    // cycle that keeps both alive.
    const std::weak_ptr<ZVUserMenu> weak = std::static_pointer_cast<ZVUserMenu>(shared_from_this());
    userBtn_->addTarget(
        [weak](kit::Control&) {
            if (const auto menu = weak.lock()) menu->btnDidClick();
        },
        kit::ControlEvents::TouchUpInside);
    addSubview(userBtn_);
}

void ZVUserMenu::layoutSubviews() {
    ZVBaseView::layoutSubviews();
    const double third = screenWidth() / 3;
    // Right-aligned in whatever width the view has, so the title stays put as the view grows: on a
    // 360-wide screen x is 0 at rest (120 - 120) and 240 over a host of that width (360 - 120).
    userBtn_->setFrame({bounds().size.width - third, 0, third, kBarHeight});
}

void ZVUserMenu::placeAtRest() {
    const double width = screenWidth();
    setFrame({width - width / 3, 0, width / 3, kBarHeight});
    setNeedsLayout();
    layoutIfNeeded();
}

void ZVUserMenu::btnDidClick() {
    if (menuBgView_) {
        removeMenu();
        return;
    }
    addMenuView();
    if (const auto owner = delegate()) owner->didShowUserTypeMenu();
}

void ZVUserMenu::addMenuView() {
    const auto host = superview();
    if (!host) return;
    const double third = screenWidth() / 3;
    userBtn_->setTitleColor(ZV::colorWithHexString(kOpenColor, 1), kit::ControlState::Normal);
    setFrame(host->bounds());
    setNeedsLayout();
    layoutIfNeeded();

    cover_ = std::make_shared<kit::View>(host->bounds());
    cover_->setBackgroundColor(ZV::colorWithHexString("#000000", 0.8));
    // The cover goes under the bar only if the bar shares this host, which leaves the bar
    // undimmed; otherwise it goes under this view.
    if (topView_ && topView_->superview() == host) {
        host->insertSubviewBelow(cover_, topView_.get());
    } else {
        host->insertSubviewBelow(cover_, this);
    }

    // Reads the bounds after the view has grown. With a width of 360 the menu ends at x 240, y 50,
    // 120 wide and 80 high, and starts at x 360, just past the right edge.
    const kit::Rect place{bounds().size.width - third, kBarHeight, third, 2 * kItemHeight};
    menuBgView_ = std::make_shared<kit::View>(kit::Rect{place.origin.x + third, place.origin.y, third, place.size.height});
    menuBgView_->setBackgroundColor(ZV::colorWithHexString("#000D18", 0.8));
    addSubview(menuBgView_);
    const std::weak_ptr<ZVUserMenu> weak = std::static_pointer_cast<ZVUserMenu>(shared_from_this());
    const char* titles[] = {kMembersTitle, kNonMembersTitle};
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_shared<kit::Button>(kit::ButtonType::Custom, kit::Rect{0, i * kItemHeight, third, kItemHeight});
        // Tags 1 and 2 are the user types that typeDidSelected passes to the delegate.
        item->setTag(i + 1);
        if (const auto font = ZV::appLantingThinBlack(16)) item->titleLabel().setFont(*font);
        item->setTitle(titles[i], kit::ControlState::Normal);
        item->setTitleColor(ZV::colorWithHexString("#B1D7FE", 1), kit::ControlState::Normal);
        item->addTarget(
            [weak](kit::Control& sender) {
                if (const auto menu = weak.lock()) menu->typeDidSelected(static_cast<kit::Button&>(sender));
            },
            kit::ControlEvents::TouchUpInside);
        menuBgView_->addSubview(item);
    }
    const auto menu = menuBgView_;
    kit::View::animateWithDuration(kSlideDuration, [menu, place] { menu->setFrame(place); });
}

void ZVUserMenu::typeDidSelected(kit::Button& item) {
    const int type = static_cast<int>(item.tag());
    userBtn_->setTitle(item.currentTitle(), kit::ControlState::Normal);
    userBtn_->setTitleColor(ZV::colorWithHexString(kRestColor, 1), kit::ControlState::Normal);
    removeMenu();
    if (const auto owner = delegate()) owner->didSelectedUserType(type);
}

void ZVUserMenu::removeMenu() {
    userBtn_->setTitleColor(ZV::colorWithHexString(kRestColor, 1), kit::ControlState::Normal);
    const auto menu = menuBgView_;
    const auto cover = cover_;
    // A menu already sliding away goes on as it does.
    if ((menu || cover) && !closing_) {
        closing_ = true;
        const double third = screenWidth() / 3;
        const std::weak_ptr<ZVUserMenu> weak = std::static_pointer_cast<ZVUserMenu>(shared_from_this());
        kit::View::animateWithDuration(
            kSlideDuration,
            [menu, cover, third] {
                if (menu) {
                    kit::Rect frame = menu->frame();
                    frame.origin.x += third;
                    menu->setFrame(frame);
                    menu->setAlpha(0.1);
                }
                if (cover) cover->setAlpha(0.2);
            },
            // The menu and its cover stay set until the menu has slid away, so that a tap on the
            // title meanwhile does not open a second menu.
            [weak, menu, cover](bool) {
                if (menu) menu->removeFromSuperview();
                if (cover) cover->removeFromSuperview();
                const auto self = weak.lock();
                if (!self) return;
                // Cleared only if it is still the menu this animation closed, so that one opened
                // since is kept.
                if (self->menuBgView_ == menu) self->menuBgView_.reset();
                if (self->cover_ == cover) self->cover_.reset();
                self->closing_ = false;
            });
    }
    // Runs on every call, even with nothing to close, and does not wait for the animation.
    placeAtRest();
}

void ZVUserMenu::touchesBegan(const kit::TouchSet& touches, const kit::Event&) {
    if (touches.empty()) return;
    const kit::Point point = touches.front()->locationInView(this);
    const double width = screenWidth();
    // With a 360-wide screen, x below 118.8 goes to the bar's first button and x below 237.6 to
    // its second; the size check skips a button the bar lacks. An open menu closes afterwards
    // either way.
    if (topView_ && point.y < kBarHeight && point.x < 0.66 * width) {
        const auto& buttons = topView_->btnArray();
        const std::size_t index = point.x < 0.33 * width ? 0 : 1;
        if (index < buttons.size()) topView_->btnClick(*buttons[index]);
    }
    if (menuBgView_) removeMenu();
}
