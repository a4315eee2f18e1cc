/*
 * Puts input checks in front of a KeyValueCache that each helper creates for its own folder name.
 * Writes and lookups with an empty key stop here and never reach the cache, and null objects are
 * not stored. The static response checks are independent of the cache and only classify a JSON
 * value.
 */
#include "foundation/ui/ZVCacheHelper.h"

#include "platform/core/Runtime.h"

namespace {

// The name becomes one path component under the cache directory. A slash or ".." could lead out of
// that directory, and "." or an empty name would mean the directory itself.
bool isPlainFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

ZVCacheHelper::ZVCacheHelper(std::string_view name)
    : cache_(std::make_shared<KeyValueCache>(isPlainFolderName(name) ? defaultCacheDirectory() / std::string(name)
                                                                      : std::filesystem::path())) {}

std::filesystem::path ZVCacheHelper::defaultCacheDirectory() {
    return kit::Runtime::current().dataFolder().caches() / kDefaultCacheFolder;
}

void ZVCacheHelper::saveObject(const kit::Json& object, std::string_view forKey) {
    if (forKey.empty() || object.is_null()) return;
    cache_->setObject(object, forKey);
}

void ZVCacheHelper::updateObject(const kit::Json& object, std::string_view forKey) {
    if (forKey.empty() || object.is_null() || !cache_->containsObjectForKey(forKey)) return;
    cache_->setObject(object, forKey);
}

void ZVCacheHelper::deleteObjectForKey(std::string_view key) {
    if (key.empty() || !cache_->containsObjectForKey(key)) return;
    cache_->removeObjectForKey(key);
}

std::optional<kit::Json> ZVCacheHelper::queryObjectForKey(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    return cache_->objectForKey(key);
}

// Treats a null pointer and a JSON null alike. The array and dictionary checks call it first, so
// they never dereference a null pointer.
bool ZVCacheHelper::checkBaseResponse(const kit::Json* object) { return object && !object->is_null(); }

bool ZVCacheHelper::checkArrayResponse(const kit::Json* object) { return checkBaseResponse(object) && object->is_array(); }

bool ZVCacheHelper::checkDictionaryResponse(const kit::Json* object) {
    return checkBaseResponse(object) && object->is_object();
}
