/*
 * Stores JSON objects by key, looking in memory first and then in one file per key. An object
 * found on disk is copied into memory, so later reads skip the file. The public methods that touch
 * objects hold the mutex through the disk work too; readFromDisk relies on that and must not lock
 * again, as the mutex is not recursive.
 */
#include "foundation/ui/KeyValueCache.h"

#include "foundation/network/NSString+Hash.h"
#include "platform/core/Files.h"

KeyValueCache::KeyValueCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path KeyValueCache::fileFor(std::string_view key) const {
    // The hash reads the key up to a zero byte; the stored key tells such keys apart.
    return folder_ / Hash::sha256String(key);
}

std::optional<kit::Json> KeyValueCache::readFromDisk(std::string_view key) const {
    if (folder_.empty()) return std::nullopt;
    const auto text = kit::Files::read(fileFor(key));
    // A missing file, broken JSON or a record of another shape counts as "not found", not as an
    // error.
    if (!text) return std::nullopt;
    const auto record = kit::parseJson(*text);
    if (!record || !record->is_object()) return std::nullopt;
    const auto storedKey = record->find("key");
    const auto value = record->find("value");
    if (storedKey == record->end() || value == record->end() || !storedKey->is_string() || *storedKey != key) {
        return std::nullopt;
    }
    return *value;
}

// Goes through objectForKey, so a mere check also loads the object into memory.
bool KeyValueCache::containsObjectForKey(std::string_view key) const { return objectForKey(key).has_value(); }

std::optional<kit::Json> KeyValueCache::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const auto found = memory_.find(std::string(key)); found != memory_.end()) return found->second;
    auto value = readFromDisk(key);
    if (value) memory_.emplace(std::string(key), *value);
    return value;
}

bool KeyValueCache::setObject(const kit::Json& object, std::string_view key) {
    std::lock_guard lock(mutex_);
    memory_[std::string(key)] = object;
    if (folder_.empty()) return true;
    const kit::Json record = {{"key", std::string(key)}, {"value", object}};
    return kit::Files::createDirectories(folder_) && kit::Files::writeAtomically(fileFor(key), kit::toJsonText(record));
}

void KeyValueCache::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    memory_.erase(std::string(key));
    // The file goes only if its record carries this very key, so one written for a different key
    // with the same hash stays.
    if (readFromDisk(key)) kit::Files::remove(fileFor(key));
}
