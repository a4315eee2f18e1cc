#pragma once

#include "sandbox/ApiRequest.h"

#include <filesystem>
#include <optional>
#include <string>

namespace sandbox {

// "api/phone/update/version/ios": the current client version and whether to use https, from the
// sample file version.json (the VersionCheckReply as the client reads it).
class VersionEndpoint {
public:
    static constexpr const char* kPattern = "api/phone/update/version/ios";

    // The handler, or nothing with `error` set when the sample file is missing or not an object.
    static std::optional<ApiHandler> make(const std::filesystem::path& dataFolder, std::string& error);
};

}  // namespace sandbox
