#pragma once

#include "foundation/ui/ZVBaseViewController.h"

#include <string>

// A screen whose own class is not in the client yet: it answers to that class's name and shows
// only the title it is given: in the bar of its navigation stack, or, when it is given a title
// text (`titleText`), in its own bar with a back button that closes it, hiding the bar of the
// navigation controller it was presented in. A main screen's stand-in also carries the menu
// button that opens the side menu. Main thread only.
class ZVPendingScreen : public ZVBaseViewController {
public:
    static constexpr const char* kMenuImageName = "ICON-Menu";
    // The menu button's tag, by which automation scripts find it ("tap tag=2001").
    static constexpr long kMenuButtonTag = 2001;

    explicit ZVPendingScreen(std::string standsFor, bool opensSideMenu = false);

    std::string className() const override { return standsFor_; }
    bool opensSideMenu() const { return opensSideMenu_; }

protected:
    void viewDidLoad() override;

private:
    std::string standsFor_;
    bool opensSideMenu_;
};
