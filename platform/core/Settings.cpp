/*
 * Loads a JSON object from disk and answers typed lookups by dotted key. load() keeps the parsed
 * root together with the file's folder, find() walks the tree, and the typed getters check what it
 * returns. A missing key and a value of the wrong type both come back as nothing, so callers
 * supply their own defaults.
 */
#include "platform/core/Settings.h"

#include "platform/core/Files.h"

#include <cstdlib>

namespace kit {

Settings::Settings(Json root, std::filesystem::path folder)
    : root_(std::move(root)), folder_(std::move(folder)) {}

// `error` is written only on failure.
std::optional<Settings> Settings::load(const std::filesystem::path& file, std::string& error) {
    const auto text = Files::read(file);
    if (!text) {
        error = "settings: cannot read " + file.string();
        return std::nullopt;
    }
    auto root = parseJson(*text);
    if (!root || !root->is_object()) {
        error = "settings: " + file.string() + " is not a JSON object";
        return std::nullopt;
    }
    std::error_code ignored;
    // The folder is made absolute now, so that relative paths in the settings keep their meaning
    // if the working directory changes later.
    return Settings(std::move(*root), std::filesystem::absolute(file, ignored).parent_path());
}

// The command line wins over the environment, and an empty text counts as not given. Whether the
// file exists is left for load() to find out.
std::optional<std::filesystem::path> Settings::locate(const std::optional<std::string>& commandLine) {
    if (commandLine && !commandLine->empty()) return std::filesystem::path(*commandLine);
    if (const char* env = std::getenv("ZOVA_SETTINGS"); env && *env) return std::filesystem::path(env);
    return std::nullopt;
}

// For "app.build", the first round looks up "app" and cuts the key to "build"; the second finds no
// dot and returns that member. A member whose own name contains a dot cannot be reached.
const Json* Settings::find(std::string_view key) const {
    const Json* node = &root_;
    while (node) {
        const auto dot = key.find('.');
        node = jsonMember(*node, key.substr(0, dot));
        if (dot == std::string_view::npos) return node;
        key.remove_prefix(dot + 1);
    }
    return nullptr;
}

std::optional<std::string> Settings::string(std::string_view key) const {
    const Json* value = find(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// Accepts integers too, so 3 is returned as 3.0.
std::optional<double> Settings::number(std::string_view key) const {
    const Json* value = find(key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<bool> Settings::boolean(std::string_view key) const {
    const Json* value = find(key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

// An empty text counts as not set; otherwise it would resolve to the settings folder itself.
std::optional<std::filesystem::path> Settings::path(std::string_view key) const {
    auto text = string(key);
    if (!text || text->empty()) return std::nullopt;
    std::filesystem::path result(*text);
    return result.is_absolute() ? result : folder_ / result;
}

// Checks in the order given and reads through string(), so a key holding a number or an empty text
// is reported as missing.
std::optional<std::string> Settings::firstMissing(std::initializer_list<std::string_view> keys) const {
    for (const auto key : keys) {
        const auto value = string(key);
        if (!value || value->empty()) return std::string(key);
    }
    return std::nullopt;
}

}  // namespace kit
