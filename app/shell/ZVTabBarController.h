#pragma once

#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarControllerDelegate.h"

#include <memory>
#include <string>

class FCXPathMenu;
class ZVModalView;

namespace kit {
class View;
}

// The content of the signed-in shell: three tabs, each a ZVNavigationController around a screen
// made from its class name. It is its own delegate: a tap on a tab sends that tab's analytics
// event, and in the plus-button layout (AppDelegate::shouldChange false) the middle tab lies under
// a centre plus button, cannot be selected, and the button opens the plus menu (ZVModalView),
// whose items present the qualification check, the business card and the price query. Main
// thread only.
class ZVTabBarController : public kit::TabBarController, public kit::TabBarControllerDelegate {
public:
    static constexpr const char* kNormalTitleColor = "#3E7793";
    static constexpr const char* kSelectedTitleColor = "#44C0FE";
    static constexpr const char* kPlusImageName = "ICON-More";
    static constexpr const char* kSelectedImageSuffix = "_hl";

    // Adds a tab whose root is a new screen of the named class (through the screen registry) with
    // the title, and whose item shows the title, the image and the image named with "_hl" as the
    // selected image, both in their own colours. The fourth argument is not used. Returns the
    // screen, or null (and adds nothing) when no screen class has the name.
    std::shared_ptr<kit::ViewController> setControllerName(const std::string& controllerName, const std::string& title,
                                                           const std::string& imageName,
                                                           const std::string& selectedImageName);

    void setupPlusBtn();
    // Opens the plus menu over the application's window.
    void plusBtnClick();
    // Presents the screen of a plus-menu item: 1 the qualification check (in a navigation
    // controller), 2 the business card, any other the price query.
    void itemClickWithIndex(long index);

    // The view behind the plus button; null in the CRM layout.
    const std::shared_ptr<kit::View>& plusBgView() const { return plusBgView_; }
    // Never assigned by the client: asking it to show or hide changes nothing.
    const std::shared_ptr<FCXPathMenu>& pathMenu() const { return pathMenu_; }

    bool tabBarControllerShouldSelectViewController(kit::TabBarController& tabBarController,
                                                    kit::ViewController& controller) override;
    void tabBarControllerDidSelectViewController(kit::TabBarController& tabBarController,
                                                 kit::ViewController& controller) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<kit::View> plusBgView_;
    std::shared_ptr<FCXPathMenu> pathMenu_;
};
