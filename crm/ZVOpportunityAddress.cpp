/*
 * Cleans endpoint paths and leaves the joining and escaping to ZVAPIAddress.
 */
#include "crm/ZVOpportunityAddress.h"

#include "foundation/network/ZVAPIAddress.h"

std::string ZVOpportunityAddress::normalizedPath(std::string_view path) {
    std::string normalized;
    normalized.reserve(path.size());
    for (const char c : path) {
        // An empty result counts as a preceding slash, which drops leading ones: "//a//b/" becomes
        // "a/b/" here, and the loop below removes the last slash. A path of slashes alone ends up
        // empty.
        if (c == '/' && (normalized.empty() || normalized.back() == '/')) continue;
        normalized += c;
    }
    while (!normalized.empty() && normalized.back() == '/') normalized.pop_back();
    return normalized;
}

std::string ZVOpportunityAddress::urlWithPath(std::string_view path) {
    return ZVAPIAddress::urlWithPath(normalizedPath(path));
}

std::string ZVOpportunityAddress::appendingSuffix(std::string_view url, std::string_view suffix) {
    return ZVAPIAddress::appendingPathComponent(url, ZVAPIAddress::pathElement(suffix));
}
