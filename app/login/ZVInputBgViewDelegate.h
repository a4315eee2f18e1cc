#pragma once

#include <string>

// The receiver of the sign-in card's account name and password: the sign-in screen.
class ZVInputBgViewDelegate {
public:
    virtual ~ZVInputBgViewDelegate() = default;

    // Both steps are done: the account name and a non-empty password.
    virtual void loginWithUserName(const std::string& userName, const std::string& password) = 0;
};
