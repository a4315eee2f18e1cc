#pragma once

#include <string>

class ZVCreditView;

// What the quick credit certification page hands to its screen.
class ZVCreditViewDelegate {
public:
    virtual ~ZVCreditViewDelegate() = default;
    // Look up the identity registered for the account; answered by getIdMessageFinish.
    virtual void getIdMessage(ZVCreditView& view, const std::string& countName) = 0;
    // Check the binding and run the certification with the full name and ID number.
    virtual void uploadMessage(ZVCreditView& view, const std::string& countName, const std::string& nameMess,
                               const std::string& idMess) = 0;
};
