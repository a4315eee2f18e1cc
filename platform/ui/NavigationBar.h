#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

// How a bar's title text is drawn; unset parts take the defaults (bold system font of 17, black).
struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

// The values that every navigation bar takes where it has none of its own: the platform's shared
// appearance of navigation bars. Bars read it when they lay out.
struct NavigationBarAppearance {
    std::optional<Color> barTintColor;
    std::optional<Color> tintColor;
    TitleTextAttributes titleTextAttributes;
};

// The bar at the top of a navigation stack: 44 points high below the 20-point status bar, with its
// background reaching up behind the status bar. It shows the top item of its stack of navigation
// items: the title in the middle, the left item (or, above the root, the back button titled after
// the item below) and the right item. Title and image items are drawn in the tint colour; custom
// views stand as they are, centred vertically. Main thread only.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kItemMargin = 16;
    static constexpr double kBackButtonMargin = 8;
    static constexpr double kItemFadeDuration = 0.25;
    // The background without a bar tint: the platform's light grey.
    static constexpr Color kDefaultBarColor = Color::withWhite(0.97);

    // The shared appearance (tests reset it by assigning {}).
    static NavigationBarAppearance& appearance();

    // A bar across the main screen below the status bar.
    NavigationBar();
    ~NavigationBar() override;

    // The background colour; unset: the appearance's, or the default light grey.
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // The colour of the items; unset: the appearance's, or the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);

    // The stack of items, the top one last. With `animated`, the new title and items fade in.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // The views now shown: the title label, and the back button while it shows (else null).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    // The title of the back button for the current items; empty when none shows.
    std::string backButtonTitle() const;

    void layoutSubviews() override;

private:
    void rebuild(bool animated);
    void applyStyle();
    void watchShownItems();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    Color effectiveBarColor() const;
    Font effectiveTitleFont() const;
    Color effectiveTitleColor() const;
    // Takes a view this bar placed out of the bar.
    void takeOut(std::shared_ptr<View>& view);

    std::optional<Color> barTintColor_;
    std::optional<Color> tintColor_;
    TitleTextAttributes titleAttributes_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::shared_ptr<BarButtonItem>> watchedButtons_;
    std::function<void()> backAction_;

    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
};

}  // namespace kit
