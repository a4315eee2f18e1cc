/*
 * Builds the JSON replies of the endpoints and turns request fields into typed values. Endpoints
 * call these stateless functions directly: versioned wraps its result with ok, text falls back on
 * parameter, and idList checks each part through integer. Malformed input comes back as an empty
 * optional, leaving the refusal to the caller.
 */
#include "sandbox/ApiReply.h"

#include "platform/core/Text.h"

#include <limits>

namespace sandbox {

kit::Json ApiReply::ok(kit::Json data) { return kit::Json{{"ret", 0}, {"msg", ""}, {"data", std::move(data)}}; }

kit::Json ApiReply::message(std::string_view text) { return kit::Json{{"ret", 0}, {"msg", text}}; }

kit::Json ApiReply::refuse(std::string_view text) { return kit::Json{{"ret", 1}, {"msg", text}}; }

kit::Json ApiReply::expired() { return kit::Json{{"ret", 8}, {"msg", "登录已过期，请重新登录"}}; }

// The payload is made only when the versions differ, so a client that is up to date costs no list
// building. It has to be an object, since the two cache fields are written into it.
kit::Json ApiReply::versioned(std::string_view requested, const std::string& current,
                              const std::function<kit::Json()>& fresh) {
    if (requested == current) return ok(kit::Json{{"cacheCode", 0}, {"cacheVersion", current}});
    kit::Json payload = fresh();
    payload["cacheCode"] = 1;
    payload["cacheVersion"] = current;
    return ok(std::move(payload));
}

std::optional<std::string> ApiReply::parameter(const ApiRequest& request, std::string_view key) {
    const auto found = request.parameters.find(std::string(key));
    if (found == request.parameters.end()) return std::nullopt;
    return found->second;
}

std::string ApiReply::text(const ApiRequest& request, std::string_view key) {
    return parameter(request, key).value_or(std::string());
}

// The pointer leads into the request and is valid only as long as the request is.
const ApiRequest::File* ApiReply::file(const ApiRequest& request, std::string_view name) {
    const auto found = request.files.find(std::string(name));
    return found == request.files.end() ? nullptr : &found->second;
}

bool ApiReply::isJpeg(std::string_view bytes) { return bytes.starts_with("\xFF\xD8\xFF"); }

std::optional<std::int64_t> ApiReply::integer(std::string_view text) {
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the conversion cannot
    // overflow. "+5", " 5" and the empty text are refused.
    if (!kit::fullMatch(text, "-?[0-9]{1,18}")) return std::nullopt;
    return kit::integerValue(text);
}

std::optional<std::vector<std::int32_t>> ApiReply::idList(std::string_view text) {
    std::vector<std::int32_t> ids;
    if (text.empty()) return ids;
    for (const auto& part : kit::split(text, ",")) {
        const auto id = integer(part);
        // The range is checked before narrowing: "2147483648" is one too large and voids the whole
        // list instead of wrapping to a negative id.
        if (!id || *id < std::numeric_limits<std::int32_t>::min() || *id > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        ids.push_back(static_cast<std::int32_t>(*id));
    }
    return ids;
}

}  // namespace sandbox
