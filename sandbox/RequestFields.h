#pragma once

#include "sandbox/ApiRequest.h"

#include <string>
#include <string_view>

namespace httplib {
struct Request;
}  // namespace httplib

namespace sandbox {

// What an endpoint sees of a request that cpp-httplib has parsed: the path, and the query and
// form fields. Every byte of these comes from outside.
class RequestFields {
public:
    // The path as sent, without its leading "/" and with runs of "/" folded into one.
    static std::string normalisedPath(std::string_view rawPath);

    // Fills api.parameters from the query and a url-encoded form (all but "token") and from the
    // multipart parts without a file name, and api.files from the parts with one.
    static void read(const httplib::Request& request, ApiRequest& api);
};

}  // namespace sandbox
