/*
 * Reads one sample reply from disk and turns it into a handler that gives the same answer to every
 * request.
 */
#include "sandbox/VersionEndpoint.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace sandbox {

std::optional<ApiHandler> VersionEndpoint::make(const std::filesystem::path& dataFolder, std::string_view name,
                                                std::string& error) {
    // Only lowercase letters pass, so the name cannot bring a dot or a path separator into the
    // file name.
    if (!name.empty() && !kit::fullMatch(name, "[a-z]{1,16}")) {
        error = "sandbox: a version reply is named by a plain word";
        return std::nullopt;
    }
    const auto file = dataFolder / (name.empty() ? std::string("version.json") : "version-" + std::string(name) + ".json");
    const auto text = kit::Files::read(file);
    auto reply = text ? kit::parseJson(*text) : std::nullopt;
    if (!reply || !reply->is_object()) {
        error = "sandbox: " + file.string() + " is missing or not a JSON object";
        return std::nullopt;
    }
    // The handler owns the parsed reply, so later edits to the file show only after another make.
    return [reply = std::move(*reply)](const ApiRequest&) {
        return kit::Json{{"ret", 0}, {"msg", ""}, {"data", reply}};
    };
}

}  // namespace sandbox
