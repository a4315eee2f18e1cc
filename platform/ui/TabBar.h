#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class TabBarButton;
class TabBarItem;

// The values that every tab bar takes where it has none of its own: the platform's shared
// appearance of tab bars. Bars read it when they lay out.
struct TabBarAppearance {
    std::optional<Color> barTintColor;
    std::optional<Color> tintColor;
};

// The bar of tabs along the bottom of a tab bar controller, 49 points high: one button per item,
// side by side in equal widths, the selected one in the tint colour and the others in grey (the
// titles in the tab items' shared appearance colours where set). The bar's own buttons stay below
// any view added to the bar, so that what others lay over it stays on top. Main thread only.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;
    static constexpr Color kDefaultBarColor = Color::withWhite(0.97);
    static constexpr Color kUnselectedColor = Color::withWhite(0.57);

    static TabBarAppearance& appearance();

    // A bar along the bottom of the main screen.
    TabBar();
    ~TabBar() override;

    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // The colour of the selected tab; unset: the appearance's, or the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item);
    // The buttons, one per item in order.
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }

    // Told the index of a tab the user tapped (the controller decides what it selects).
    void setTapHandler(std::function<void(std::size_t index)> handler) { tapHandler_ = std::move(handler); }

    void layoutSubviews() override;

private:
    void refresh();

    std::optional<Color> barTintColor_;
    std::optional<Color> tintColor_;
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::shared_ptr<TabBarItem> selected_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::function<void(std::size_t)> tapHandler_;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
};

}  // namespace kit
