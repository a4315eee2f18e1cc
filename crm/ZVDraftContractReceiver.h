#pragma once

#include <string>

// What an opportunity's detail hands to the draft-contract screen it opens (made by class name
// through the screen registry, which implements this): the company and the bound account that the
// contract is for.
class ZVDraftContractReceiver {
public:
    static constexpr const char* kClassName = "ZVDraftContractViewController";

    virtual ~ZVDraftContractReceiver() = default;

    virtual void setCompanyName(std::string companyName) = 0;
    virtual void setUserId(std::string userId) = 0;
    virtual void setUserName(std::string userName) = 0;
};
