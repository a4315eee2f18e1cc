#pragma once

#include "foundation/ui/FCXPathButtonItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

// An expanding button menu: a main button and item buttons that fly out of it along fixed angles
// when it is tapped and fly back on the next tap; the main button stands turned by −π/4 while the
// menu is open. The menu itself is never shown: it places its main button and items in a host view
// and reports taps through two callbacks. Button taps and animation completions reach the menu
// only while it exists. Main thread only.
class FCXPathMenu : public kit::View {
public:
    using MenuClickBlock = std::function<void(long tag)>;
    using MainButtonClickBlock = std::function<void(bool expanding)>;
    using MenusArray = std::vector<std::shared_ptr<FCXPathButtonItem>>;

    static constexpr const char* kMainButtonImageName = "ICON-More";
    static constexpr const char* kExpandKey = "Expand";
    static constexpr const char* kShrinkKey = "Shrink";
    static constexpr double kAnimationDuration = 0.5;
    static constexpr double kItemSide = 72;
    static constexpr double kFarRadius = 140;
    static constexpr double kNearRadius = 110;
    static constexpr double kEndRadius = 120;

    // Use initWithFrame, which also wires the buttons.
    explicit FCXPathMenu(const kit::Rect& frame);

    // A closed menu whose main button (with the frame) lies above the items in the host.
    static std::shared_ptr<FCXPathMenu> initWithFrame(const kit::Rect& frame, const std::shared_ptr<kit::View>& superView,
                                                      MenusArray menusArray);

    const std::shared_ptr<kit::Button>& mainButton() const { return mainButton_; }
    const MenusArray& menusArray() const { return menusArray_; }
    // Lays the items out at the main button and adds them to the host; the same items again change
    // nothing.
    void setMenusArray(MenusArray menusArray);
    bool isExpanding() const { return expanding_; }
    void setExpanding(bool expanding) { expanding_ = expanding; }
    const MenuClickBlock& menuClickBlock() const { return menuClickBlock_; }
    void setMenuClickBlock(MenuClickBlock block) { menuClickBlock_ = std::move(block); }
    const MainButtonClickBlock& mainButtonClickBlock() const { return mainButtonClickBlock_; }
    void setMainButtonClickBlock(MainButtonClickBlock block) { mainButtonClickBlock_ = std::move(block); }
    std::shared_ptr<kit::View> pathSuperView() const { return pathSuperView_.lock(); }
    void setPathSuperView(const std::shared_ptr<kit::View>& view) { pathSuperView_ = view; }

    void showButton();
    void hideButton();
    void showMenus();
    void hideMenus();
    void mainButtonAction();
    void menuAction(FCXPathButtonItem& item);

    void expandMenu();
    void shrinkMenu();
    void expand();
    void shrink();
    void expand(FCXPathButtonItem& item, double scale);
    void shrink(FCXPathButtonItem& item, double scale);

private:
    std::weak_ptr<FCXPathMenu> weakSelf();
    void placeItemsAtMainButton(bool hidden);
    void turnMainButton(bool hideMenusWhenDone);

    std::shared_ptr<kit::Button> mainButton_;
    MenusArray menusArray_;
    bool expanding_ = false;
    MenuClickBlock menuClickBlock_;
    MainButtonClickBlock mainButtonClickBlock_;
    // The host holds the buttons (and, through its owner, this menu): held weakly.
    std::weak_ptr<kit::View> pathSuperView_;
};
