/*
 * Maps each device to its latest account behind one mutex, which both methods hold while they
 * touch the map.
 */
#include "sandbox/DeviceSessions.h"

namespace sandbox {

void DeviceSessions::signIn(const std::string& deviceId, const SampleAccounts::Account& account) {
    const std::lock_guard lock(mutex_);
    // A new sign-in replaces the device's earlier one.
    accounts_[deviceId] = &account;
}

const SampleAccounts::Account* DeviceSessions::account(const std::string& deviceId) const {
    const std::lock_guard lock(mutex_);
    const auto found = accounts_.find(deviceId);
    return found == accounts_.end() ? nullptr : found->second;
}

}  // namespace sandbox
