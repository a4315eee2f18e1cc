#pragma once

namespace kit {

class SideMenuViewController;
class ViewController;

// Hears the side menu come and go, on the main thread: "will" when the slide starts, "did" when it
// has ended. The screen passed is the menu.
class SideMenuViewControllerDelegate {
public:
    virtual ~SideMenuViewControllerDelegate() = default;

    virtual void sideMenuWillShowMenuViewController(SideMenuViewController& sideMenu, ViewController& menu) {
        (void)sideMenu;
        (void)menu;
    }
    virtual void sideMenuDidShowMenuViewController(SideMenuViewController& sideMenu, ViewController& menu) {
        (void)sideMenu;
        (void)menu;
    }
    virtual void sideMenuWillHideMenuViewController(SideMenuViewController& sideMenu, ViewController& menu) {
        (void)sideMenu;
        (void)menu;
    }
    virtual void sideMenuDidHideMenuViewController(SideMenuViewController& sideMenu, ViewController& menu) {
        (void)sideMenu;
        (void)menu;
    }
};

}  // namespace kit
