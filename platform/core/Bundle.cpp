/*
 * Serves the app's identity strings from a fixed record and finds resource files by checking the
 * disk anew on each lookup, so a file added or removed later is noticed.
 */
#include "platform/core/Bundle.h"

#include "platform/core/Files.h"
#include "platform/core/Runtime.h"

namespace kit {

Bundle::Bundle(Info info, std::vector<std::filesystem::path> resourceFolders,
               std::map<std::string, std::filesystem::path> placedResources)
    : info_(std::move(info)), resourceFolders_(std::move(resourceFolders)),
      placedResources_(std::move(placedResources)) {}

const Bundle& Bundle::mainBundle() { return Runtime::current().bundle(); }

// A known key gives its value even when that is an empty string; nullopt means the key is unknown.
std::optional<std::string> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    if (key == "CFBundleShortVersionString") return info_.shortVersion;
    if (key == "CFBundleVersion") return info_.version;
    if (key == "CFBundleIdentifier") return info_.identifier;
    if (key == "CFBundleExecutable") return info_.executableName;
    return std::nullopt;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name,
                                                             const std::string& type) const {
    // Names come from our own code, but never let one climb out of the resource folders.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
        type.find('/') != std::string::npos) {
        // Two dots anywhere in the name are refused, so "a..b" fails too.
        return std::nullopt;
    }
    const std::string file = type.empty() ? name : name + "." + type;
    // A placed entry settles the lookup: if its file is missing the result is empty, and a file of
    // the same name in the folders is not used instead.
    if (const auto it = placedResources_.find(file); it != placedResources_.end()) {
        if (Files::exists(it->second)) return it->second;
        return std::nullopt;
    }
    for (const auto& folder : resourceFolders_) {
        auto candidate = folder / file;
        if (Files::exists(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace kit
