#pragma once

#include <string>
#include <string_view>

// Addresses of the opportunity endpoints: a path under the API base, joined the way file paths
// join (repeated "/" collapse into one, trailing "/" are dropped), and fixed suffixes such as a
// pool's library type after exactly one "/". The scheme's "://" of the base stays as it is.
class ZVOpportunityAddress {
public:
    // The API base in use joined with the path ("api/phone/opportunity/temptoprivate//" gives an
    // address ending in "temptoprivate").
    static std::string urlWithPath(std::string_view path);
    // The address with one more path element; the suffix is escaped as one element.
    static std::string appendingSuffix(std::string_view url, std::string_view suffix);
    // The path with repeated "/" collapsed and leading and trailing "/" dropped.
    static std::string normalizedPath(std::string_view path);
};
