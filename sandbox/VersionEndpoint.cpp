#include "sandbox/VersionEndpoint.h"

#include "platform/core/Files.h"

namespace sandbox {

std::optional<ApiHandler> VersionEndpoint::make(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "version.json";
    const auto text = kit::Files::read(file);
    auto reply = text ? kit::parseJson(*text) : std::nullopt;
    if (!reply || !reply->is_object()) {
        error = "sandbox: " + file.string() + " is missing or not a JSON object";
        return std::nullopt;
    }
    return [reply = std::move(*reply)](const ApiRequest&) {
        return kit::Json{{"ret", 0}, {"msg", ""}, {"data", reply}};
    };
}

}  // namespace sandbox
