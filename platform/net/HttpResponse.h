#pragma once

#include "platform/net/TransportError.h"

#include <string>
#include <variant>

namespace kit {

// What came back from the server: any status, the raw Content-Type header, the whole body.
struct HttpResponse {
    long statusCode = 0;
    std::string contentType;
    std::string body;
};

// A finished exchange: the response, or why there is none.
using HttpResult = std::variant<HttpResponse, TransportError>;

}  // namespace kit
