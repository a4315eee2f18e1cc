/*
 * Reads and writes items under one service name. The text and time calls are layers over the data
 * calls, which with remove are the ones that reach the keychain.
 */
#include "push/PushKeychain.h"

#include "platform/core/Keychain.h"
#include "platform/core/Text.h"

PushKeychain::PushKeychain(kit::Keychain& keychain, std::string service)
    : keychain_(keychain), service_(std::move(service)) {}

std::optional<std::string> PushKeychain::text(std::string_view account) const {
    auto value = data(account);
    // An item that exists but is empty counts as missing here, while data still returns it.
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> PushKeychain::data(std::string_view account) const {
    return keychain_.genericPassword(service_, std::string(account));
}

void PushKeychain::setText(std::string_view account, const std::optional<std::string>& text) { setData(account, text); }

void PushKeychain::setData(std::string_view account, const std::optional<std::string>& data) {
    // A missing value leaves the stored item as it was; deleting one takes remove.
    if (!data) return;
    keychain_.setGenericPassword(service_, std::string(account), *data);
}

void PushKeychain::remove(std::string_view account) { keychain_.removeGenericPassword(service_, std::string(account)); }

double PushKeychain::time(std::string_view account) const {
    const auto value = text(account);
    return value ? kit::doubleValue(*value) : 0;
}

void PushKeychain::setTime(std::string_view account, double secondsSince1970) {
    // 1.5 is stored as "1.500000", so fractions beyond six decimals are lost.
    setText(account, kit::format("%lf", secondsSince1970));
}
