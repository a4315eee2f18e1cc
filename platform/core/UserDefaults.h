#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace kit {

// The user defaults: typed values by key, kept in one JSON file in the data folder. Thread-safe.
// Changes are held in memory and written atomically by synchronize() and on destruction. A torn or
// unreadable file is reported once, moved aside (Files::moveAsideCorrupt) and treated as empty;
// stale temporary files of killed writes go when the defaults open.
//
// Reads convert as the platform does: a bool or integer read of a text takes the text's leading
// number, a string read of a number gives its decimal text.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The defaults of the current runtime.
    static UserDefaults& standardUserDefaults();

    bool boolForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Json> objectForKey(const std::string& key) const;

    void setBool(bool value, const std::string& key);
    void setInteger(long long value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setString(const std::string& value, const std::string& key);
    void setObject(Json value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Writes pending changes. Returns false if the file could not be written.
    bool synchronize();

private:
    std::optional<Json> value(const std::string& key) const;
    void store(const std::string& key, Json value);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Json values_ = Json::object();
    bool dirty_ = false;
};

}  // namespace kit
