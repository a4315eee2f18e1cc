/*
 * Reduces a parsed HTTP request to the path, parameters and files that an endpoint reads.
 */
#include "sandbox/RequestFields.h"

#include <httplib.h>

namespace sandbox {

std::string RequestFields::normalisedPath(std::string_view rawPath) {
    std::string path;
    for (const char c : rawPath) {
        // A slash is dropped at the start or after another slash, so "//a//b/" becomes "a/b/"; a
        // single trailing one stays.
        if (c == '/' && (path.empty() || path.back() == '/')) continue;
        path += c;
    }
    return path;
}

void RequestFields::read(const httplib::Request& request, ApiRequest& api) {
    for (const auto& [key, value] : request.params) {
        if (key != "token") api.parameters.emplace(key, value);
    }
    for (const auto& [name, part] : request.files) {
        if (part.filename.empty()) {
            api.parameters.emplace(name, part.content);
        } else {
            api.files.emplace(name, ApiRequest::File{part.filename, part.content_type, part.content});
        }
    }
}

}  // namespace sandbox
