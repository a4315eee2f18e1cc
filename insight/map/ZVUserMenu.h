#pragma once

#include "foundation/ui/ZVBaseView.h"
#include "insight/map/ZVUserMenuDelegate.h"

#include <memory>

namespace kit {
class Button;
}
class ZVTopBarView;

// The member filter over the right third of the shops-around filter bar: a title button that opens
// a two-item menu sliding in from the right below the bar, over a darkening cover. While it is
// open the menu view covers the whole screen view; a tap on the bar's city or category title is
// handed on to the bar. Main thread only.
class ZVUserMenu : public ZVBaseView {
public:
    static constexpr double kBarHeight = 50;
    static constexpr double kItemHeight = 40;
    static constexpr double kSlideDuration = 0.3;
    static constexpr const char* kMembersTitle = "只看会员";
    static constexpr const char* kNonMembersTitle = "只看非会员";
    static constexpr const char* kRestColor = "#3E7793";
    static constexpr const char* kOpenColor = "#44C0FE";

    static std::shared_ptr<ZVUserMenu> init();

    std::shared_ptr<ZVUserMenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVUserMenuDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ZVTopBarView>& topView() const { return topView_; }
    void setTopView(std::shared_ptr<ZVTopBarView> topView) { topView_ = std::move(topView); }

    const std::shared_ptr<kit::Button>& userBtn() const { return userBtn_; }
    // The open menu and its cover; null once the menu has closed (they stay while it slides away).
    const std::shared_ptr<kit::View>& menuBgView() const { return menuBgView_; }
    const std::shared_ptr<kit::View>& cover() const { return cover_; }

    void btnDidClick();
    void addMenuView();
    void typeDidSelected(kit::Button& item);
    void removeMenu();

    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;
    void layoutSubviews() override;

private:
    void createSubViews();
    static double screenWidth();
    // The menu view's place at rest: the right third of the bar.
    void placeAtRest();

    std::weak_ptr<ZVUserMenuDelegate> delegate_;
    std::shared_ptr<ZVTopBarView> topView_;
    std::shared_ptr<kit::Button> userBtn_;
    std::shared_ptr<kit::View> menuBgView_;
    std::shared_ptr<kit::View> cover_;
    bool closing_ = false;  // the menu is sliding away
};
