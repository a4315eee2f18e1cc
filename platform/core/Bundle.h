#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// The app bundle: its information keys and its resources. Resources are looked up by name and
// type in the resource folders in order; a named resource may instead be placed by the settings
// (the key files), which takes precedence.
class Bundle {
public:
    struct Info {
        std::string shortVersion;  // CFBundleShortVersionString
        std::string version;       // CFBundleVersion, the build number
        std::string identifier;    // CFBundleIdentifier
        std::string executableName;
    };

    Bundle(Info info, std::vector<std::filesystem::path> resourceFolders,
           std::map<std::string, std::filesystem::path> placedResources = {});

    // The bundle of the current runtime.
    static const Bundle& mainBundle();

    const Info& info() const { return info_; }
    // The four information keys by their platform names; nothing for other keys.
    std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const;

    // "name.type" from the placed resources or the first resource folder that has it.
    std::optional<std::filesystem::path> pathForResource(const std::string& name,
                                                         const std::string& type) const;
    const std::vector<std::filesystem::path>& resourceFolders() const { return resourceFolders_; }

private:
    Info info_;
    std::vector<std::filesystem::path> resourceFolders_;
    std::map<std::string, std::filesystem::path> placedResources_;
};

}  // namespace kit
