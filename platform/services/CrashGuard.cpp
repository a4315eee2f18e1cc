/*
 * Performs array, dictionary and text operations that check their arguments first and, on a bad
 * one, return nothing, an empty text or the input unchanged. A failed check is described to
 * report(), which posts a notification only while a process-wide flag is set and a runtime exists;
 * the caller gets the same fallback either way. Text positions and lengths count UTF-16 units, not
 * bytes of the string passed in.
 */
#include "platform/services/CrashGuard.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

#include <atomic>

namespace kit {

namespace {

// Gates the reporting alone: the checks and their fallbacks work the same while it is false.
std::atomic<bool> effective{false};

// The UTF-16 units [location, location + length) of the text; nothing for a range outside it or
// one that splits a surrogate pair.
std::optional<std::string> units(std::string_view text, long location, long length) {
    // Negatives are refused before the casts, which would turn -1 into the largest size.
    if (location < 0 || length < 0) {
        return std::nullopt;
    }
    return utf16Substring(text, static_cast<std::size_t>(location), static_cast<std::size_t>(length));
}

std::string rangeReason(long location, long length, std::size_t count) {
    return format("range {%ld, %ld} out of bounds; length %zu", location, length, count);
}

}  // namespace

void CrashGuard::makeEffective() {
    effective = true;
}

bool CrashGuard::isEffective() {
    return effective;
}

void CrashGuard::reset() {
    effective = false;
}

void CrashGuard::report(std::string_view operation, std::string reason, std::string_view outcome) {
    // Without a runtime there is no notification centre to post to, so the report is dropped.
    if (!effective || !Runtime::exists()) {
        return;
    }
    Json info = Json::object();
    info[kOperationKey] = std::string(operation);
    info[kReasonKey] = std::move(reason);
    info[kOutcomeKey] = std::string(outcome);
    Runtime::current().notificationCenter().post(kNotification, nullptr, std::move(info));
}

void CrashGuard::reportOutOfRange(long index, std::size_t count, std::string_view operation,
                                  std::string_view outcome) {
    report(operation, format("index %ld beyond bounds [0 .. %zu)", index, count), outcome);
}

const Json* CrashGuard::objectAtIndex(const Json& array, long index) {
    if (!array.is_array()) {
        report("objectAtIndex", std::string("sent to a ") + array.type_name() + ", not an array", "nothing is returned");
        return nullptr;
    }
    if (!inRange(index, array.size(), "objectAtIndex", "nothing is returned")) {
        return nullptr;
    }
    // Points into the caller's array, so it holds only until that array is changed or destroyed.
    return &array[static_cast<std::size_t>(index)];
}

const Json* CrashGuard::objectForKey(const Json& dictionary, std::string_view key) {
    if (!dictionary.is_object()) {
        report("objectForKey", std::string("sent to a ") + dictionary.type_name() + ", not a dictionary",
               "nothing is returned");
        return nullptr;
    }
    const auto found = dictionary.find(key);
    // A missing key is an ordinary answer and is not reported. A key that holds JSON null gives a
    // pointer to that null value, not a null pointer.
    return found == dictionary.end() ? nullptr : &*found;
}

bool CrashGuard::setObjectForKey(Json& dictionary, std::string_view key, Json object) {
    if (!dictionary.is_object()) {
        report("setObjectForKey", std::string("sent to a ") + dictionary.type_name() + ", not a dictionary",
               "nothing is set");
        return false;
    }
    // A discarded value is no JSON value at all, as a failed parse that does not throw yields;
    // JSON null is a real value and is stored.
    if (object.is_discarded()) {
        report("setObjectForKey", "no object for key \"" + std::string(key) + "\"", "nothing is set");
        return false;
    }
    dictionary[std::string(key)] = std::move(object);
    return true;
}

std::string CrashGuard::substringFromIndex(std::string_view text, long from) {
    const std::size_t count = utf16Length(text);
    // With 5 units, from 2 gives length 3 and from 7 gives -2, which units() refuses. A negative
    // start keeps length 0, so the subtraction cannot overflow, and is refused for its location.
    const long length = from >= 0 ? static_cast<long>(count) - from : 0;
    if (auto part = units(text, from, length)) {
        return std::move(*part);
    }
    report("substringFromIndex", format("index %ld out of bounds; length %zu", from, count), "an empty text");
    return {};
}

std::string CrashGuard::substringToIndex(std::string_view text, long to) {
    if (auto part = units(text, 0, to)) {
        return std::move(*part);
    }
    report("substringToIndex", format("index %ld out of bounds; length %zu", to, utf16Length(text)), "an empty text");
    return {};
}

std::string CrashGuard::substringWithRange(std::string_view text, long location, long length) {
    if (auto part = units(text, location, length)) {
        return std::move(*part);
    }
    report("substringWithRange", rangeReason(location, length, utf16Length(text)), "an empty text");
    return {};
}

// Works on single units, so an index inside a surrogate pair returns one half of it, where the
// substring methods refuse such a split.
std::optional<char16_t> CrashGuard::characterAtIndex(std::string_view text, long index) {
    const std::u16string units16 = toUtf16(text);
    if (!inRange(index, units16.size(), "characterAtIndex", "nothing is returned")) {
        return std::nullopt;
    }
    return units16[static_cast<std::size_t>(index)];
}

std::string CrashGuard::stringByReplacingCharactersInRange(std::string_view text, long location, long length,
                                                           std::string_view replacement) {
    const std::size_t count = utf16Length(text);
    // Compares with the space left instead of adding location and length, which could overflow;
    // checking location first keeps the unsigned subtraction from wrapping. With count 5 and
    // location 3, length 2 fits and 3 does not.
    const bool fits = location >= 0 && length >= 0 && static_cast<std::size_t>(location) <= count &&
                      static_cast<std::size_t>(length) <= count - static_cast<std::size_t>(location);
    const auto before = fits ? units(text, 0, location) : std::nullopt;
    const auto after = fits ? units(text, location + length, static_cast<long>(count) - location - length)
                            : std::nullopt;
    // The replaced part is fetched only to check it. Replacing {1, 2} in "abcd" with "X" joins
    // "a", "X" and the 4 - 1 - 2 = 1 unit from position 3, giving "aXd".
    if (!before || !after || !units(text, location, length)) {
        report("stringByReplacingCharactersInRange", rangeReason(location, length, count), "the text unchanged");
        return std::string(text);
    }
    return *before + std::string(replacement) + *after;
}

}  // namespace kit
