#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// Collection and text operations that do not trust their arguments: where the platform's own
// would abort the program on a bad index, range, key or receiver, these do nothing (or give
// nothing) instead and, once the guard has been switched on, post kNotification on the runtime's
// notification centre, on the calling thread, with no sender and a user info of
// {kOperationKey: the operation, kReasonKey: what was wrong, kOutcomeKey: what happened instead}.
//
// The guarded operations:
// - arrays (std::vector and JSON arrays): the element at an index; inserting at, removing at and
//   replacing at an index;
// - dictionaries (JSON objects): the value for a key, setting a value for a key (on something that
//   is not a dictionary, or a value that is not one);
// - texts, counted in UTF-16 units as the platform counts: the text from an index, up to an index
//   and in a range, the unit at an index, and replacing a range.
// Indexes are signed so that a negative one is caught rather than wrapped. Any thread.
class CrashGuard {
public:
    static constexpr const char* kNotification = "CrashGuardNotification";
    static constexpr const char* kOperationKey = "operation";
    static constexpr const char* kReasonKey = "reason";
    static constexpr const char* kOutcomeKey = "outcome";

    // Switches the guard's notifications on for the rest of the process (reset() for tests).
    static void makeEffective();
    static bool isEffective();
    static void reset();

    template <class T>
    static const T* objectAtIndex(const std::vector<T>& array, long index) {
        if (!inRange(index, array.size(), "objectAtIndex", "nothing is returned")) return nullptr;
        return &array[static_cast<std::size_t>(index)];
    }
    template <class T>
    static T* objectAtIndex(std::vector<T>& array, long index) {
        if (!inRange(index, array.size(), "objectAtIndex", "nothing is returned")) return nullptr;
        return &array[static_cast<std::size_t>(index)];
    }
    // An index equal to the count appends.
    template <class T>
    static bool insertObjectAtIndex(std::vector<T>& array, T object, long index) {
        if (!inRange(index, array.size() + 1, "insertObjectAtIndex", "nothing is inserted")) return false;
        array.insert(array.begin() + index, std::move(object));
        return true;
    }
    template <class T>
    static bool removeObjectAtIndex(std::vector<T>& array, long index) {
        if (!inRange(index, array.size(), "removeObjectAtIndex", "nothing is removed")) return false;
        array.erase(array.begin() + index);
        return true;
    }
    template <class T>
    static bool replaceObjectAtIndex(std::vector<T>& array, long index, T object) {
        if (!inRange(index, array.size(), "replaceObjectAtIndex", "nothing is replaced")) return false;
        array[static_cast<std::size_t>(index)] = std::move(object);
        return true;
    }

    // The element of a JSON array; null for another value or an index out of range.
    static const Json* objectAtIndex(const Json& array, long index);
    // The value of a JSON object; null for a missing key (no report) or a value that is no object.
    static const Json* objectForKey(const Json& dictionary, std::string_view key);
    // Sets the value of a JSON object (a null value included); refused for a target that is no
    // object and a value that failed to parse.
    static bool setObjectForKey(Json& dictionary, std::string_view key, Json object);

    // Texts: an empty text (or nothing) for a position outside the text or one that splits a
    // character beyond the Basic Multilingual Plane.
    static std::string substringFromIndex(std::string_view text, long from);
    static std::string substringToIndex(std::string_view text, long to);
    static std::string substringWithRange(std::string_view text, long location, long length);
    static std::optional<char16_t> characterAtIndex(std::string_view text, long index);
    // The text unchanged when the range is refused.
    static std::string stringByReplacingCharactersInRange(std::string_view text, long location, long length,
                                                          std::string_view replacement);

    // Reports a refused call (posts when the guard is on).
    static void report(std::string_view operation, std::string reason, std::string_view outcome);

private:
    // Whether 0 <= index < count; reports otherwise. The test is inline so that the compiler sees
    // the bound that guards each access.
    static bool inRange(long index, std::size_t count, std::string_view operation, std::string_view outcome) {
        if (index >= 0 && static_cast<std::size_t>(index) < count) return true;
        reportOutOfRange(index, count, operation, outcome);
        return false;
    }
    static void reportOutOfRange(long index, std::size_t count, std::string_view operation,
                                 std::string_view outcome);
};

}  // namespace kit
