#pragma once

#include "platform/core/Json.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sandbox {

// One API request whose token the sandbox has verified, as an endpoint sees it.
struct ApiRequest {
    struct File {
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    std::string method;                  // "GET" or "POST"
    std::string path;                    // decoded, without the leading "/" and with "//" folded
    std::vector<std::string> captures;   // the groups of the route's pattern, in order
    std::multimap<std::string, std::string> parameters;  // query (without the token) and form fields
    std::multimap<std::string, File> files;              // multipart parts that carry a file name
    std::string deviceId;                // from the token
    bool secure = false;                 // came over https
};

// An endpoint: gives the decrypted reply, {"ret": ..., "msg": ..., "data": ...}, which the server
// seals into the envelope. Called on the server's worker threads, possibly several at once.
using ApiHandler = std::function<kit::Json(const ApiRequest& request)>;

}  // namespace sandbox
