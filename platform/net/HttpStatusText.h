#pragma once

#include <string>

namespace kit {

// The platform's short text for an HTTP status code, in lower case ("not found", "internal server
// error"); a code it does not name gets the text of its class ("client error", "server error").
class HttpStatusText {
public:
    static std::string localizedStringForStatusCode(long statusCode);
};

}  // namespace kit
