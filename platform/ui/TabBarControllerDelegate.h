#pragma once

namespace kit {

class TabBarController;
class ViewController;

// Hears the tabs the user taps, on the main thread; every default allows.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;

    // Whether the tapped tab may be selected; false leaves the selection as it is.
    virtual bool tabBarControllerShouldSelectViewController(TabBarController& tabBarController,
                                                            ViewController& controller) {
        (void)tabBarController;
        (void)controller;
        return true;
    }
    // After a tap selected a tab, also the tab that was already selected.
    virtual void tabBarControllerDidSelectViewController(TabBarController& tabBarController,
                                                         ViewController& controller) {
        (void)tabBarController;
        (void)controller;
    }
};

}  // namespace kit
