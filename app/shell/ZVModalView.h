#pragma once

#include "foundation/ui/FCXPathMenu.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The dimmed overlay of the centre plus button: a path menu of three items (1 qualification
// check, 2 business card, 3 price query) that opens as soon as the overlay is made. Choosing an
// item takes the overlay away at once and reports the item's tag; the main button or a touch on
// the dimmed area closes the menu and fades the overlay out (0.5 s) before it leaves its
// superview. Main thread only.
class ZVModalView : public kit::View {
public:
    using ItemDidClick = std::function<void(long tag)>;

    static constexpr double kDimAlpha = 0.3;
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kTabBarHeight = 49;
    static constexpr double kMainButtonDrop = 5;

    // Use modalViewWithFrame, which also builds the menu.
    explicit ZVModalView(const kit::Rect& frame);

    static std::shared_ptr<ZVModalView> modalViewWithFrame(const kit::Rect& frame);

    const std::shared_ptr<FCXPathMenu>& pathMenu() const { return pathMenu_; }
    void setPathMenu(std::shared_ptr<FCXPathMenu> menu) { pathMenu_ = std::move(menu); }
    const ItemDidClick& itemDidClick() const { return itemDidClick_; }
    void setItemDidClick(ItemDidClick block) { itemDidClick_ = std::move(block); }

    void createPathMenu();
    void addCenterPlusBtn();

    // A touch on the overlay outside the menu's buttons closes the menu and fades the overlay.
    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;

private:
    void fadeAndRemove();

    std::shared_ptr<FCXPathMenu> pathMenu_;
    ItemDidClick itemDidClick_;
};
