#pragma once

#include <string>
#include <string_view>

// Where requests to the operator's API go: the API base followed by the request's own path.
//
// The two base forms are the settings "api.httpsBase" and "api.httpBase". Whenever the settings
// give an https base, every request goes there: the user default "Kovra_IsHttps", which the
// version reply writes, is kept for the files that hold it but chooses nothing, since a reply that
// came over a forged connection could otherwise turn https off for the whole process. Only a
// deployment without an https base sends over plain http. Addresses are joined with exactly one
// "/" between their parts, so "://" after the scheme is never folded.
//
// Every function reads the current runtime and keeps no state; any thread may call them.
class ZVAPIAddress {
public:
    // The user default that the version reply's "usehttps" is written to.
    static constexpr const char* kIsHttpsKey = "Kovra_IsHttps";

    // Whether requests go over https: the settings give an https base.
    static bool isHttps();
    // The base in use, as the settings give it (empty when the setting is missing).
    static std::string baseURL();

    // The selected base joined with the path ("api/phone/login/ios" or "/api/phone/login/ios").
    static std::string urlWithPath(std::string_view path);
    // The address with one more path component: exactly one "/" between them.
    static std::string appendingPathComponent(std::string_view url, std::string_view component);

    // A text written as one element of a path: every byte but ASCII letters, digits, "-", ".",
    // "_", "~" and "," is percent-encoded (so "/", "?", "#" and blanks cannot change the address),
    // and the elements "." and ".." are encoded whole (they would otherwise be read as steps up
    // the path). Normal values (ids, id lists, dates, versions) come out unchanged.
    static std::string pathElement(std::string_view text);
};
