#pragma once

#include "sandbox/SampleAccounts.h"

#include <map>
#include <mutex>
#include <string>

namespace sandbox {

// Which account signed in last from which device (the device identifier of the request token).
// A request that needs a signed-in salesperson is checked against this account. Thread-safe.
class DeviceSessions {
public:
    void signIn(const std::string& deviceId, const SampleAccounts::Account& account);
    // The account signed in from the device, or null. Accounts outlive the sessions.
    const SampleAccounts::Account* account(const std::string& deviceId) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, const SampleAccounts::Account*> accounts_;
};

}  // namespace sandbox
