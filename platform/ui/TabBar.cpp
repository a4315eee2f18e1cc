/*
 * Builds one button per item and keeps their looks in step with the selection and colours.
 * setItems() replaces the buttons and wires two callbacks: a tap passes the index to the tap
 * handler without changing the selection, and a change in an item leads to refresh(). refresh()
 * decides colours only; layoutSubviews() sets frames and calls it too, so that changed shared
 * appearance values are picked up there.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kTabBarHairlineWidth = 0.5;
const Color kTabBarHairlineColor = Color::black(0.3);
// The bar's own views come first: the background and the hairline, then the buttons.
constexpr std::size_t kFirstButtonIndex = 2;

}  // namespace

// One object for the whole program. Changing it notifies no bar; the new values show at a bar's
// next refresh or layout.
TabBarAppearance& TabBar::appearance() {
    static TabBarAppearance shared;
    return shared;
}

TabBar::TabBar()
    : View([] {
          const Rect screen = Screen::mainScreen().bounds();
          return Rect{0, screen.size.height - kHeight, screen.size.width, kHeight};
      }()),
      background_(std::make_shared<View>()),
      hairline_(std::make_shared<View>()) {
    background_->setUserInteractionEnabled(false);
    hairline_->setBackgroundColor(kTabBarHairlineColor);
    // These two must stay the first subviews, in this order, because kFirstButtonIndex counts on
    // them.
    addSubview(background_);
    addSubview(hairline_);
    layoutSubviews();
}

// Items are shared and may outlive the bar, so its handlers are taken off them.
TabBar::~TabBar() {
    for (const auto& item : items_) {
        item->setChangeHandler({});
    }
}

void TabBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    setNeedsLayout();
}

Color TabBar::tintColor() const {
    if (tintColor_) return *tintColor_;
    if (appearance().tintColor) return *appearance().tintColor;
    return Color::systemBlue();
}

void TabBar::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    refresh();
}

// Null items are dropped. The selection survives if its item is also in the new list and is
// cleared otherwise.
void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    std::erase(items, nullptr);
    // Done before the new handlers are set: an item found in both lists would otherwise lose its
    // new one.
    for (const auto& item : items_) {
        item->setChangeHandler({});
    }
    for (const auto& button : buttons_) {
        button->removeFromSuperview();
    }
    buttons_.clear();
    items_ = std::move(items);
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) {
        selected_.reset();
    }

    const std::weak_ptr<Responder> weak = weak_from_this();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(items_[i]);
        button->addTarget(
            [weak, i](Control&) {
                const auto bar = std::static_pointer_cast<TabBar>(weak.lock());
                if (bar && bar->tapHandler_) {
                    // A copy, so that the handler can replace itself through setTapHandler()
                    // without destroying the function while it runs.
                    const auto handler = bar->tapHandler_;
                    handler(i);
                }
            },
            ControlEvents::TouchUpInside);
        // Inserted right after the bar's own two views instead of appended, so that views added by
        // others remain above the buttons.
        insertSubview(button, kFirstButtonIndex + i);
        buttons_.push_back(std::move(button));
        items_[i]->setChangeHandler([weak] {
            if (const auto bar = std::static_pointer_cast<TabBar>(weak.lock())) {
                bar->refresh();
            }
        });
    }
    refresh();
    setNeedsLayout();
}

// An item that is not in the bar is ignored; null clears the selection. The tap handler is not
// called.
void TabBar::setSelectedItem(std::shared_ptr<TabBarItem> item) {
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) {
        return;
    }
    selected_ = std::move(item);
    refresh();
}

void TabBar::refresh() {
    const auto& shared = TabBarItem::appearance();
    const Color selectedTitle = shared.titleColor(ControlState::Selected).value_or(tintColor());
    const Color normalTitle = shared.titleColor(ControlState::Normal).value_or(kUnselectedColor);
    for (const auto& button : buttons_) {
        // With no selection no button matches, since setItems() lets no null item in.
        const bool selected = button->item() == selected_;
        button->showItem(selected, selected ? tintColor() : kUnselectedColor, selected ? selectedTitle : normalTitle);
    }
}

void TabBar::layoutSubviews() {
    const Rect area = bounds();
    background_->setFrame(area);
    background_->setBackgroundColor(barTintColor_.value_or(appearance().barTintColor.value_or(kDefaultBarColor)));
    hairline_->setFrame({area.origin.x, area.origin.y, area.size.width, kTabBarHairlineWidth});
    refresh();
    // Also keeps the division below from running with a count of 0.
    if (buttons_.empty()) {
        return;
    }
    // Five buttons on a bar 375 wide get 75 each, so the third starts at 150.
    const double width = area.size.width / static_cast<double>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({area.origin.x + width * static_cast<double>(i), area.origin.y, width, area.size.height});
    }
}

}  // namespace kit
