/*
 * Keeps passwords and keys in one JSON document, held in memory and mirrored to a file. Reads and
 * writes turn their names into a JSON pointer and go through find and write, which share a mutex
 * over the items. Each change is saved to the file before memory takes it over, so the two agree
 * after a failed save. A file that cannot be read or has the wrong shape is moved aside at
 * start-up, and the store begins empty.
 */
#include "platform/core/Keychain.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace kit {
namespace {

// Item values are bytes; they are kept as hex so that any byte survives the JSON file.
std::string toHex(const std::string& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(data.size() * 2);
    // The unsigned type matters: a plain char of 0x80 or more could be negative and index outside
    // the digits. The byte 0x4F becomes "4f".
    for (const unsigned char c : data) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xf];
    }
    return hex;
}

// Reverses toHex and accepts only its lowercase digits. An odd length or any other character gives
// nothing rather than a partial value.
std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string data;
    data.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        data += static_cast<char>(high << 4 | low);
    }
    return data;
}

Json::json_pointer genericPointer(const std::string& service, const std::string& account) {
    // Each / adds its string as a single escaped step, so a slash inside a service or account name
    // does not open another level.
    return Json::json_pointer("/generic") / service / account;
}

Json::json_pointer keyPointer(const std::string& tag) { return Json::json_pointer("/keys") / tag; }

bool allStrings(const Json& object) {
    for (const auto& value : object) {
        if (!value.is_string()) return false;
    }
    return true;
}

// The store's shape: {"generic": {service: {account: hex}}, "keys": {tag: hex}}.
bool wellFormed(const Json& items) {
    if (!items.is_object()) return false;
    // Either section may be absent, as in a new store; one that is present must have the right
    // shape throughout.
    if (const auto* generic = jsonMember(items, "generic")) {
        if (!generic->is_object()) return false;
        for (const auto& accounts : *generic) {
            if (!accounts.is_object() || !allStrings(accounts)) return false;
        }
    }
    if (const auto* keys = jsonMember(items, "keys")) {
        if (!keys->is_object() || !allStrings(*keys)) return false;
    }
    return true;
}

}  // namespace

Keychain::Keychain(std::filesystem::path file) : file_(std::move(file)) {
    items_ = Json::object();
    // Clears what earlier processes left behind before the store itself is looked at, so this
    // happens even when there is no store file yet.
    Files::removeStaleTemporaries(file_);
    if (!Files::exists(file_)) return;
    const auto text = Files::read(file_);
    // A failed read and malformed JSON both end up as nothing here and take the same path below.
    auto parsed = text ? parseJson(*text) : std::nullopt;
    if (parsed && wellFormed(*parsed)) {
        items_ = std::move(*parsed);
        return;
    }
    // Items are the user's secrets: a damaged store is kept aside, never deleted.
    const auto aside = Files::moveAsideCorrupt(file_);
    Log::line("keychain: unreadable store " + file_.string() +
              (aside ? ", moved aside to " + aside->filename().string() : ", left in place") + ", starting empty");
}

std::optional<std::string> Keychain::find(const Json::json_pointer& where) const {
    std::lock_guard lock(mutex_);
    if (!items_.contains(where)) return std::nullopt;
    const auto& value = items_.at(where);
    // The pointer may lead to something other than a text, and get would throw on that.
    if (!value.is_string()) return std::nullopt;
    return fromHex(value.get<std::string>());
}

bool Keychain::write(const Json::json_pointer& where, std::optional<std::string> data) {
    std::lock_guard lock(mutex_);
    // The change is made on a copy, so a failed save leaves items_ untouched. The lock is held
    // throughout, because two writers copying the same state would lose one of the changes.
    Json next = items_;
    if (data) {
        next[where] = toHex(*data);
    } else {
        // Removing an absent item succeeds without touching the file.
        if (!next.contains(where)) return true;
        next.at(where.parent_pointer()).erase(where.back());
    }
    if (!Files::writeAtomically(file_, toJsonText(next))) return false;
    items_ = std::move(next);
    return true;
}

std::optional<std::string> Keychain::genericPassword(const std::string& service,
                                                     const std::string& account) const {
    return find(genericPointer(service, account));
}

bool Keychain::setGenericPassword(const std::string& service, const std::string& account,
                                  const std::string& data) {
    return write(genericPointer(service, account), data);
}

bool Keychain::removeGenericPassword(const std::string& service, const std::string& account) {
    return write(genericPointer(service, account), std::nullopt);
}

std::optional<std::string> Keychain::key(const std::string& tag) const { return find(keyPointer(tag)); }

bool Keychain::setKey(const std::string& tag, const std::string& data) {
    return write(keyPointer(tag), data);
}

bool Keychain::removeKey(const std::string& tag) { return write(keyPointer(tag), std::nullopt); }

}  // namespace kit
