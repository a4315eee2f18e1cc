#pragma once

#include "sandbox/ApiRequest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// "api/phone/update/version/ios": the current client version and whether to use https, from a
// sample file (the VersionCheckReply as the client reads it): version.json, or for a named reply
// version-<name>.json ("optional" and "forced" offer a newer version, "http" says usehttps false).
class VersionEndpoint {
public:
    static constexpr const char* kPattern = "api/phone/update/version/ios";

    // The handler, or nothing with `error` set when the name is not a plain word or the sample
    // file is missing or not an object. An empty name is the current version.
    static std::optional<ApiHandler> make(const std::filesystem::path& dataFolder, std::string_view name,
                                          std::string& error);
};

}  // namespace sandbox
