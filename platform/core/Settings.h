#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The settings file: the host addresses, shared texts, key files and secrets that the client
// shares with the servers. Keys are dotted paths into one JSON object ("api.httpsBase"). Values
// are never logged; error messages name keys, never values.
class Settings {
public:
    Settings() = default;
    // `folder` resolves relative file paths (normally the settings file's own folder).
    explicit Settings(Json root, std::filesystem::path folder = {});

    // Loads `file`. On failure returns nothing and sets `error` to one line naming the problem.
    static std::optional<Settings> load(const std::filesystem::path& file, std::string& error);
    // The settings file to use: `commandLine` (from --settings) if given, else $ZOVA_SETTINGS.
    static std::optional<std::filesystem::path> locate(const std::optional<std::string>& commandLine);

    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    // A file path, made absolute against the settings file's folder.
    std::optional<std::filesystem::path> path(std::string_view key) const;

    // Whether the key is present, whatever its value.
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The first of `keys` that is absent or not a non-empty text, if any.
    std::optional<std::string> firstMissing(std::initializer_list<std::string_view> keys) const;

private:
    const Json* find(std::string_view key) const;

    Json root_ = Json::object();
    std::filesystem::path folder_;
};

}  // namespace kit
