#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace kit {

// Stand-in for the system keychain: generic-password items addressed by service and account, and
// key items addressed by an application tag. Values are byte strings. Kept in one 0600 file in
// the data folder, rewritten atomically on every change. A corrupt store is reported and moved
// aside (Files::moveAsideCorrupt); stale temporary files of killed writes go when it opens.
// Thread-safe.
class Keychain {
public:
    explicit Keychain(std::filesystem::path file);

    std::optional<std::string> genericPassword(const std::string& service,
                                               const std::string& account) const;
    bool setGenericPassword(const std::string& service, const std::string& account,
                            const std::string& data);
    bool removeGenericPassword(const std::string& service, const std::string& account);

    std::optional<std::string> key(const std::string& tag) const;
    bool setKey(const std::string& tag, const std::string& data);
    bool removeKey(const std::string& tag);

private:
    std::optional<std::string> find(const Json::json_pointer& where) const;
    bool write(const Json::json_pointer& where, std::optional<std::string> data);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Json items_;
};

}  // namespace kit
