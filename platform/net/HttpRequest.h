#pragma once

#include "platform/core/Clock.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

// One HTTP request as the session sends it. Bodies are byte strings.
struct HttpRequest {
    enum class Method { Get, Post };

    // A body sent as it stands, with its content type.
    struct DataBody {
        std::string contentType;
        std::string data;
    };

    // One part of a multipart/form-data body: a text field, or a file when fileName is set.
    struct Part {
        std::string name;
        std::string data;
        std::optional<std::string> fileName;
        std::optional<std::string> contentType;
    };
    struct MultipartBody {
        std::vector<Part> parts;
    };

    using Body = std::variant<std::monostate, DataBody, MultipartBody>;

    Method method = Method::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    Body body;
    // The whole exchange, connection included, must end within this time.
    Clock::Duration timeout = seconds(60);
    // Over https only, even where the session allows plain http (a request that carries a key).
    bool httpsOnly = false;
};

}  // namespace kit
