#pragma once

#include "platform/core/Json.h"
#include "sandbox/ApiRequest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The shapes of the decrypted replies the endpoints give, and the readings of a request's parts
// they share.
class ApiReply {
public:
    // {"ret": 0, "msg": "", "data": data}.
    static kit::Json ok(kit::Json data);
    // {"ret": 0, "msg": text}: a success without a payload, which the client receives as the text.
    static kit::Json message(std::string_view text);
    // {"ret": 1, "msg": text}: the request is refused.
    static kit::Json refuse(std::string_view text);
    // The refusal of a request for another account's data.
    static constexpr const char* kAccountMismatch = "请求的数据与登录账号不符";
    // {"ret": 8, "msg": ...}: no salesperson is signed in from the device.
    static kit::Json expired();

    // The response-cache protocol of the lists and statistics: when the request's version element
    // is the current version, {"cacheCode": 0, "cacheVersion": current}; otherwise the payload
    // that `fresh` makes, with "cacheCode" 1 and "cacheVersion" current.
    static kit::Json versioned(std::string_view requested, const std::string& current,
                               const std::function<kit::Json()>& fresh);

    // The first value of a query or form field.
    static std::optional<std::string> parameter(const ApiRequest& request, std::string_view key);
    // The value of a field, empty when absent.
    static std::string text(const ApiRequest& request, std::string_view key);
    // A file part.
    static const ApiRequest::File* file(const ApiRequest& request, std::string_view name);
    // Whether the bytes start like a JPEG image.
    static bool isJpeg(std::string_view bytes);

    // A text of decimal digits with an optional "-", as a number; nothing for anything else.
    static std::optional<std::int64_t> integer(std::string_view text);
    // Ids joined by ",": nothing when a part is not an integer. The empty text gives no ids.
    static std::optional<std::vector<std::int32_t>> idList(std::string_view text);
};

}  // namespace sandbox
