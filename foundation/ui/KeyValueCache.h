#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A key-value object cache in memory and on disk. Each object is a file in the cache's folder named
// by the SHA-256 of its key (keys never become file names as they stand), holding the key and the
// object as JSON, written atomically with mode 0600. Safe from any thread.
class KeyValueCache {
public:
    // The folder is made (0700) on the first write; an empty path keeps the objects in memory only.
    explicit KeyValueCache(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    bool containsObjectForKey(std::string_view key) const;
    std::optional<kit::Json> objectForKey(std::string_view key) const;
    // False when the object could not be written to disk (it is still held in memory).
    bool setObject(const kit::Json& object, std::string_view key);
    void removeObjectForKey(std::string_view key);

private:
    std::filesystem::path fileFor(std::string_view key) const;
    std::optional<kit::Json> readFromDisk(std::string_view key) const;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, kit::Json> memory_;
};
