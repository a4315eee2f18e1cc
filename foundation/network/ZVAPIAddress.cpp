#include "foundation/network/ZVAPIAddress.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

std::string ZVAPIAddress::pathElement(std::string_view text) {
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    return kit::percentEncode(text, kit::kPathSegmentAllowedCharacters);
}

bool ZVAPIAddress::isHttps() { return kit::Runtime::current().userDefaults().boolForKey(kIsHttpsKey); }

std::string ZVAPIAddress::baseURL() {
    return kit::Runtime::current().settings().string(isHttps() ? "api.httpsBase" : "api.httpBase").value_or("");
}

std::string ZVAPIAddress::httpBaseURL() {
    return kit::Runtime::current().settings().string("api.httpBase").value_or("");
}

std::string ZVAPIAddress::urlWithPath(std::string_view path) { return appendingPathComponent(baseURL(), path); }

std::string ZVAPIAddress::appendingPathComponent(std::string_view url, std::string_view component) {
    while (url.ends_with('/')) url.remove_suffix(1);
    while (component.starts_with('/')) component.remove_prefix(1);
    std::string joined(url);
    joined += '/';
    joined += component;
    return joined;
}
