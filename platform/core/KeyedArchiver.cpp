/*
 * Gathers an object's fields as JSON values under their keys and turns them into one JSON text.
 * The object fills the archiver itself through encodeWithCoder; encodedData then wraps the
 * gathered values in an envelope with a name and a version, which KeyedUnarchiver checks before it
 * reads a field.
 */
#include "platform/core/KeyedArchiver.h"

#include "platform/core/Coding.h"

#include <cmath>

namespace kit {

std::string KeyedArchiver::archivedDataWithRootObject(const Coding& object) {
    KeyedArchiver archiver;
    object.encodeWithCoder(archiver);
    return archiver.encodedData();
}

void KeyedArchiver::encodeObject(const Json& object, std::string_view key) { values_[std::string(key)] = object; }

void KeyedArchiver::encodeObject(const std::string& text, std::string_view key) { encodeObject(Json(text), key); }

void KeyedArchiver::encodeObject(const std::optional<std::string>& text, std::string_view key) {
    encodeObject(text ? Json(*text) : Json(), key);
}

void KeyedArchiver::encodeInt32(std::int32_t value, std::string_view key) { values_[std::string(key)] = value; }

void KeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) { values_[std::string(key)] = value; }

void KeyedArchiver::encodeDouble(double value, std::string_view key) {
    // Stored as a JSON float, so that 2.0 reads back as a double rather than an integer.
    values_[std::string(key)] = std::isfinite(value) ? Json(value) : Json();
}

// The envelope keys must match those forReadingWithData looks up, and raising kVersion makes it
// refuse archives written before.
std::string KeyedArchiver::encodedData() const {
    return toJsonText(Json{{"$archiver", kArchiverName}, {"$version", kVersion}, {"$top", values_}});
}

}  // namespace kit
