/*
 * Turns archive text back into typed fields. forReadingWithData checks the envelope and keeps its
 * "$top" dictionary, and the decode methods then look keys up there through value. A value of the
 * wrong kind does not stop the decoding: the method returns its default and records the problem in
 * error_, so a caller must check failed() once the fields are read.
 */
#include "platform/core/KeyedUnarchiver.h"

#include "platform/core/KeyedArchiver.h"

#include <limits>

namespace kit {

std::optional<KeyedUnarchiver> KeyedUnarchiver::forReadingWithData(std::string_view data) {
    auto root = parseJson(data);
    if (!root || !root->is_object()) return std::nullopt;
    const Json* archiver = jsonMember(*root, "$archiver");
    const Json* version = jsonMember(*root, "$version");
    const Json* top = jsonMember(*root, "$top");
    if (!archiver || *archiver != KeyedArchiver::kArchiverName || !version || !version->is_number_integer() ||
        *version != KeyedArchiver::kVersion || !top || !top->is_object()) {
        return std::nullopt;
    }
    // Moves just the "$top" subtree out of the document; top points into what was moved and must
    // not be used after this.
    return KeyedUnarchiver(std::move((*root)["$top"]));
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const { return jsonMember(values_, key) != nullptr; }

const Json* KeyedUnarchiver::value(std::string_view key) const {
    const Json* found = jsonMember(values_, key);
    return found && !found->is_null() ? found : nullptr;
}

// Keeps the first problem, so later mismatches do not hide where the trouble began.
void KeyedUnarchiver::fail(std::string_view key, std::string_view expected) {
    if (error_.empty()) error_ = std::string(key) + ": not " + std::string(expected);
}

Json KeyedUnarchiver::decodeObject(std::string_view key) {
    const Json* found = value(key);
    return found ? *found : Json();
}

std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) {
    const Json* found = value(key);
    if (!found) return std::nullopt;
    if (!found->is_string()) {
        fail(key, "a text");
        return std::nullopt;
    }
    return found->get<std::string>();
}

Json KeyedUnarchiver::decodeArray(std::string_view key) {
    const Json* found = value(key);
    if (!found) return Json::array();
    if (!found->is_array()) {
        fail(key, "an array");
        return Json::array();
    }
    return *found;
}

std::int32_t KeyedUnarchiver::decodeInt32(std::string_view key) {
    // Reads wide first, then checks the range: 2147483648 passes decodeInt64 but fails here. If
    // decodeInt64 itself failed, it gave 0, which is in range, so its message stays.
    const std::int64_t wide = decodeInt64(key);
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        fail(key, "a 32-bit integer");
        return 0;
    }
    return static_cast<std::int32_t>(wide);
}

std::int64_t KeyedUnarchiver::decodeInt64(std::string_view key) {
    const Json* found = value(key);
    if (!found) return 0;
    // True for signed and unsigned JSON integers but not for floats, so a stored 2.0 is refused
    // here.
    if (found->is_number_integer()) {
        // An unsigned value beyond the signed range does not fit.
        if (found->is_number_unsigned() &&
            found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail(key, "a 64-bit integer");
            return 0;
        }
        return found->get<std::int64_t>();
    }
    fail(key, "an integer");
    return 0;
}

double KeyedUnarchiver::decodeDouble(std::string_view key) {
    const Json* found = value(key);
    if (!found) return 0;
    // Integers pass too: a stored 2 reads as 2.0.
    if (!found->is_number()) {
        fail(key, "a number");
        return 0;
    }
    return found->get<double>();
}

}  // namespace kit
