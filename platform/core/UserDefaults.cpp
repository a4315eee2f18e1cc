/*
 * Loads one JSON object into memory at construction, then serves each read and write from that
 * copy. The typed getters fetch a copy of an entry through value() and convert it after the lock
 * is released, while the setters funnel into store(). A change only marks the object dirty, and
 * synchronize() turns that mark into a file write. The one mutex guards both the object and the
 * mark and is not recursive, so code that holds it must not call value(), store() or
 * synchronize().
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/NumberConversion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"


namespace kit {

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    // Runs before the existence check, so leftovers go even when there is no defaults file yet.
    Files::removeStaleTemporaries(file_);
    if (!Files::exists(file_)) return;
    const auto text = Files::read(file_);
    auto parsed = text ? parseJson(*text) : std::nullopt;
    // Valid JSON of another kind, such as an array, counts as damaged too, because the lookups by
    // key need an object.
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
    }
    // The user's settings are never deleted: a damaged file is kept aside for a person to look at.
    const auto aside = Files::moveAsideCorrupt(file_);
    Log::line("user defaults: unreadable file " + file_.string() +
              (aside ? ", moved aside to " + aside->filename().string() : ", left in place") + ", starting empty");
}

// The result is dropped here, so a caller that must know whether the write worked calls
// synchronize() first.
UserDefaults::~UserDefaults() { synchronize(); }

UserDefaults& UserDefaults::standardUserDefaults() { return Runtime::current().userDefaults(); }

std::optional<Json> UserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

// A missing key reads as false, and so does an array, object or null. A number is true unless it
// is zero, so 0.5 gives true.
bool UserDefaults::boolForKey(const std::string& key) const {
    const auto v = value(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) return kit::boolValue(v->get_ref<const std::string&>());
    return false;
}

long long UserDefaults::integerForKey(const std::string& key) const {
    const auto v = value(key);
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    // A value that yields no integer here and is not text falls through to 0.
    if (const auto number = jsonInteger(*v)) return *number;
    if (v->is_string()) return kit::integerValue(v->get_ref<const std::string&>());
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    const auto v = value(key);
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) return kit::doubleValue(v->get_ref<const std::string&>());
    return 0;
}

// Numbers come back as their JSON text, so 42 gives "42". A stored bool gives nothing, unlike in
// the numeric getters.
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return v->dump();
    return std::nullopt;
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const { return value(key); }

// A value it already holds, of the same type, leaves the file as it is: launches that set the same
// values again do not write it (and wait for the disk) each time.
void UserDefaults::store(const std::string& key, Json value) {
    std::lock_guard lock(mutex_);
    Json& held = values_[key];
    // The types are compared as well as the values, so replacing an integer 1 with a double 1.0
    // counts as a change even though the two are numerically equal.
    if (held.type() == value.type() && held == value) return;
    held = std::move(value);
    dirty_ = true;
}

void UserDefaults::setBool(bool value, const std::string& key) { store(key, value); }
void UserDefaults::setInteger(long long value, const std::string& key) { store(key, value); }
void UserDefaults::setDouble(double value, const std::string& key) { store(key, value); }
void UserDefaults::setString(const std::string& value, const std::string& key) { store(key, value); }
void UserDefaults::setObject(Json value, const std::string& key) { store(key, std::move(value)); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    // The or keeps a mark left by an earlier unsaved change when this key was not present.
    dirty_ |= values_.erase(key) > 0;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_) return true;
    // On failure the mark stays set, so the next call or the destructor tries again. The lock is
    // held during the write, so other threads' reads and writes wait for it.
    if (!Files::writeAtomically(file_, toJsonText(values_))) return false;
    dirty_ = false;
    return true;
}

}  // namespace kit
