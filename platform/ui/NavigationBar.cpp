/*
 * Shows the last navigation item as the bar's title and buttons, with a back button named after
 * the item before it. setItems stores the stack and calls rebuild, which discards the old item
 * views, watches the shown items for changes, makes new views and lays them out. A change in a
 * watched item or button leads back to rebuild, so the views are replaced rather than updated.
 * Colours and fonts are looked up on the bar first, then in the shared appearance, then in a
 * built-in default.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TemplateImage.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kItemFontSize = 17;
constexpr double kMinimumItemWidth = 44;
constexpr double kTitleSpacing = 8;
constexpr double kHairlineWidth = 0.5;
const Color kHairlineColor = Color::black(0.3);
const Color kDisabledItemColor = Color::gray().withAlpha(0.6);

}  // namespace

NavigationBarAppearance& NavigationBar::appearance() {
    // One instance serves all bars. Changing it notifies none of them: a bar reads the new bar
    // colour and title style at its next applyStyle, and the new tint when its items are rebuilt.
    static NavigationBarAppearance shared;
    return shared;
}

NavigationBar::NavigationBar()
    : View(Rect{0, kStatusBarHeight, Screen::mainScreen().bounds().size.width, kHeight}),
      background_(std::make_shared<View>()),
      hairline_(std::make_shared<View>()),
      titleLabel_(std::make_shared<Label>()) {
    background_->setUserInteractionEnabled(false);
    hairline_->setBackgroundColor(kHairlineColor);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(1);
    // The background goes in first so that the hairline and the title are drawn over it.
    addSubview(background_);
    addSubview(hairline_);
    addSubview(titleLabel_);
    applyStyle();
    layoutSubviews();
}

NavigationBar::~NavigationBar() {
    // Items and buttons are shared and may outlive the bar, so its handlers are taken off them.
    for (const auto& item : items_) {
        item->setChangeHandler({});
    }
    for (const auto& button : watchedButtons_) {
        button->setChangeHandler({});
    }
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    applyStyle();
}

Color NavigationBar::tintColor() const {
    if (tintColor_) return *tintColor_;
    if (appearance().tintColor) return *appearance().tintColor;
    return Color::systemBlue();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
    if (color == tintColor_) {
        return;
    }
    tintColor_ = color;
    // The tint is built into the buttons' titles and images, so they have to be made again; a new
    // bar colour needs only applyStyle.
    rebuild(false);
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    titleAttributes_ = std::move(attributes);
    applyStyle();
    setNeedsLayout();
}

Color NavigationBar::effectiveBarColor() const {
    if (barTintColor_) return *barTintColor_;
    if (appearance().barTintColor) return *appearance().barTintColor;
    return kDefaultBarColor;
}

Font NavigationBar::effectiveTitleFont() const {
    if (titleAttributes_.font) return *titleAttributes_.font;
    if (appearance().titleTextAttributes.font) return *appearance().titleTextAttributes.font;
    return Font::boldSystemFont(kItemFontSize);
}

Color NavigationBar::effectiveTitleColor() const {
    if (titleAttributes_.color) return *titleAttributes_.color;
    if (appearance().titleTextAttributes.color) return *appearance().titleTextAttributes.color;
    return Color::black();
}

void NavigationBar::applyStyle() {
    background_->setBackgroundColor(effectiveBarColor());
    titleLabel_->setFont(effectiveTitleFont());
    titleLabel_->setTextColor(effectiveTitleColor());
}

// Items.

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated) {
    // Nulls are removed here, which lets the rest of the class use stored items without checking
    // each one.
    std::erase(items, nullptr);
    // Done for the old stack before it is replaced, so an item that leaves it no longer rebuilds
    // this bar. rebuild then watches the new top and back items.
    for (const auto& item : items_) {
        item->setChangeHandler({});
    }
    items_ = std::move(items);
    rebuild(animated);
}

// An empty result means that no back button is shown. For items titled "Home" and "Detail" it is
// "Home"; a back bar button item on "Home" supplies its own title instead, and an empty title
// becomes "Back".
std::string NavigationBar::backButtonTitle() const {
    const auto top = topItem();
    const auto back = backItem();
    if (!top || !back || top->leftBarButtonItem() || top->hidesBackButton()) {
        return {};
    }
    const std::string& title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
    return title.empty() ? "Back" : title;
}

void NavigationBar::watchShownItems() {
    // The buttons watched last time are remembered in a list because an item may have been given
    // other buttons since, and the old ones could no longer be reached through it.
    for (const auto& button : watchedButtons_) {
        button->setChangeHandler({});
    }
    watchedButtons_.clear();
    // The handlers are stored in items that the bar itself owns, so a strong reference would form
    // a cycle.
    const std::weak_ptr<Responder> weak = weak_from_this();
    const auto refresh = [weak] {
        if (const auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) {
            bar->rebuild(false);
        }
    };
    const auto top = topItem();
    const auto back = backItem();
    for (const auto& item : {top, back}) {
        if (item) {
            item->setChangeHandler(refresh);
        }
    }
    for (const auto& button : {top ? top->leftBarButtonItem() : nullptr, top ? top->rightBarButtonItem() : nullptr,
                               back ? back->backBarButtonItem() : nullptr}) {
        if (button) {
            button->setChangeHandler(refresh);
            watchedButtons_.push_back(button);
        }
    }
}

void NavigationBar::takeOut(std::shared_ptr<View>& view) {
    // A custom view may have been moved to another parent meanwhile; it is then left there and
    // only the reference is dropped.
    if (view && view->superview().get() == this) {
        view->removeFromSuperview();
    }
    view.reset();
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) {
        return nullptr;
    }
    if (item->customView()) {
        // A custom view is used as it is, and layoutSubviews keeps the size it already has.
        return item->customView();
    }
    // Disabled grey overrides the item's own tint, which in turn overrides the bar's.
    const Color color = item->isEnabled() ? item->tintColor().value_or(tintColor()) : kDisabledItemColor;
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setEnabled(item->isEnabled());
    Size size{kMinimumItemWidth, kHeight};
    if (item->image()) {
        button->setImage(TemplateImage::filled(item->image(), color), ControlState::Normal);
        // An image gets 8 points on each side but never less than the minimum width: 20 points
        // wide gives 44, 40 points gives 56.
        size.width = std::max(size.width, item->image()->size().width + kTitleSpacing * 2);
    } else {
        button->setTitle(item->title(), ControlState::Normal);
        button->setTitleColor(color, ControlState::Normal);
        // The pressed title fades to a fifth of its normal opacity.
        button->setTitleColor(color.withAlpha(color.a * 0.2), ControlState::Highlighted);
        button->titleLabel().setFont(Font::systemFont(kItemFontSize));
        size.width = std::max(size.width, button->sizeThatFits({}).width);
    }
    button->setFrame({Point{}, size});
    // The button does not keep its item alive; once the item is gone a tap does nothing.
    const std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTarget(
        [weakItem](Control&) {
            if (const auto item = weakItem.lock()) {
                item->perform();
            }
        },
        ControlEvents::TouchUpInside);
    return button;
}

void NavigationBar::rebuild(bool animated) {
    // takeOut needs a pointer to a View, hence the copy. The back button is also leftView_, so it
    // has usually left the bar by the time this copy is released.
    std::shared_ptr<View> back = backButton_;
    takeOut(leftView_);
    takeOut(rightView_);
    takeOut(back);
    // layoutSubviews chooses its left-hand branch by this pointer, so a stale one would be laid
    // out in place of the new left item.
    backButton_.reset();
    watchShownItems();

    const auto top = topItem();
    titleLabel_->setText(top ? top->title() : std::string());
    if (top && top->leftBarButtonItem()) {
        leftView_ = viewForItem(top->leftBarButtonItem());
    } else if (const std::string backTitle = backButtonTitle(); !backTitle.empty()) {
        const Color color = tintColor();
        backButton_ = std::make_shared<Button>(ButtonType::Custom);
        backButton_->setTitle("\u2039 " + backTitle, ControlState::Normal);
        backButton_->setTitleColor(color, ControlState::Normal);
        backButton_->setTitleColor(color.withAlpha(color.a * 0.2), ControlState::Highlighted);
        backButton_->titleLabel().setFont(Font::systemFont(kItemFontSize));
        const std::weak_ptr<Responder> weak = weak_from_this();
        backButton_->addTarget(
            [weak](Control&) {
                const auto bar = std::static_pointer_cast<NavigationBar>(weak.lock());
                if (bar && bar->backAction_) {
                    // Runs a copy, so the action can safely replace backAction_ while it is
                    // executing.
                    const auto action = bar->backAction_;
                    action();
                }
            },
            ControlEvents::TouchUpInside);
        leftView_ = backButton_;
    }
    if (top) {
        rightView_ = viewForItem(top->rightBarButtonItem());
    }
    for (const auto& view : {leftView_, rightView_}) {
        if (view) {
            addSubview(view);
        }
    }
    applyStyle();
    // Laid out now rather than at the next pass, so the new views are in their final places before
    // any fade starts.
    layoutSubviews();

    if (animated) {
        std::vector<std::shared_ptr<View>> fading{titleLabel_};
        for (const auto& view : {leftView_, rightView_}) {
            if (view) fading.push_back(view);
        }
        // Keeps the drop to zero immediate even when the caller is inside an animation of its own.
        View::performWithoutAnimation([&] {
            for (const auto& view : fading) view->setAlpha(0);
        });
        // The list is captured by value, so the block holds its own references to the views.
        View::animateWithDuration(kItemFadeDuration, [fading] {
            for (const auto& view : fading) view->setAlpha(1);
        });
    }
}

void NavigationBar::layoutSubviews() {
    applyStyle();
    const double width = bounds().size.width;
    // The bar starts below the status bar, so the negative origin stretches the background up
    // behind it.
    background_->setFrame({0, -kStatusBarHeight, width, kHeight + kStatusBarHeight});
    hairline_->setFrame({0, kHeight, width, kHairlineWidth});

    double leftEdge = 0;
    // The back button is measured again on each layout, while other items keep the size they came
    // with. It is tested first because leftView_ points to it too.
    if (backButton_) {
        const Size size = backButton_->sizeThatFits({});
        const double w = std::max(kMinimumItemWidth, size.width);
        backButton_->setFrame({kBackButtonMargin, 0, w, kHeight});
        leftEdge = kBackButtonMargin + w;
    } else if (leftView_) {
        const Size size = leftView_->bounds().size;
        leftView_->setFrame({kItemMargin, (kHeight - size.height) / 2, size.width, size.height});
        leftEdge = kItemMargin + size.width;
    }
    double rightEdge = width;
    if (rightView_) {
        const Size size = rightView_->bounds().size;
        rightView_->setFrame({width - kItemMargin - size.width, (kHeight - size.height) / 2, size.width, size.height});
        rightEdge = width - kItemMargin - size.width;
    }

    // The title centred on the bar, within what the items leave.
    const double side = std::max(leftEdge, width - rightEdge) + kTitleSpacing;
    // Wide items can leave less than nothing, and the title then gets zero width instead of a
    // negative one.
    const double room = std::max(0.0, width - 2 * side);
    const double titleWidth = std::min(room, titleLabel_->sizeThatFits({}).width);
    titleLabel_->setFrame({(width - titleWidth) / 2, 0, titleWidth, kHeight});
}

}  // namespace kit
