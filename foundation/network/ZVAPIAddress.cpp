/*
 * Builds request addresses from a configured base and a path, reading the settings anew on each
 * call.
 */
#include "foundation/network/ZVAPIAddress.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

std::string ZVAPIAddress::pathElement(std::string_view text) {
    // A path element made up only of one or two dots would read as a directory step, so it is
    // escaped here.
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    return kit::percentEncode(text, kit::kPathSegmentAllowedCharacters);
}

namespace {

std::string baseSetting(const char* key) { return kit::Runtime::current().settings().string(key).value_or(""); }

}  // namespace

// A non-empty secure base takes precedence; an absent setting counts as empty.
bool ZVAPIAddress::isHttps() { return !baseSetting("api.httpsBase").empty(); }

std::string ZVAPIAddress::baseURL() { return baseSetting(isHttps() ? "api.httpsBase" : "api.httpBase"); }

std::string ZVAPIAddress::urlWithPath(std::string_view path) { return appendingPathComponent(baseURL(), path); }

std::string ZVAPIAddress::appendingPathComponent(std::string_view url, std::string_view component) {
    while (url.ends_with('/')) url.remove_suffix(1);
    while (component.starts_with('/')) component.remove_prefix(1);
    // Slashes at the seam are trimmed, so "base//" and "/a" give "base/a".
    std::string joined(url);
    joined += '/';
    joined += component;
    return joined;
}
