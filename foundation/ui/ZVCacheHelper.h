#pragma once

#include "foundation/ui/KeyValueCache.h"
#include "platform/core/Json.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

// A named object store on the key-value object cache, kept in a sub-folder of
// defaultCacheDirectory (which the side menu measures and deletes when it cleans the cache).
// Safe from any thread.
class ZVCacheHelper {
public:
    static constexpr const char* kDefaultCacheFolder = "ZV_default_cache_Kovra";

    // A name that is not a plain folder name (empty, "." or "..", or holding a "/") keeps its
    // objects in memory only.
    explicit ZVCacheHelper(std::string_view name);

    // Caches / "ZV_default_cache_Kovra" in the application's data folder.
    static std::filesystem::path defaultCacheDirectory();

    const std::shared_ptr<KeyValueCache>& cache() const { return cache_; }

    // Stores the object when the key is not empty and the object is not null.
    void saveObject(const kit::Json& object, std::string_view forKey);
    // The same, only when the key is held already.
    void updateObject(const kit::Json& object, std::string_view forKey);
    void deleteObjectForKey(std::string_view key);
    // Nothing for a missing or empty key.
    std::optional<kit::Json> queryObjectForKey(std::string_view key) const;

    static bool checkBaseResponse(const kit::Json* object);
    static bool checkArrayResponse(const kit::Json* object);
    static bool checkDictionaryResponse(const kit::Json* object);

private:
    std::shared_ptr<KeyValueCache> cache_;
};
