#pragma once

// What the member filter tells the shops-around screen, on the main thread.
class ZVUserMenuDelegate {
public:
    virtual ~ZVUserMenuDelegate() = default;

    // The menu has just opened.
    virtual void didShowUserTypeMenu() = 0;
    // An item was chosen: 1 members only, 2 non-members only.
    virtual void didSelectedUserType(int userType) = 0;
};
