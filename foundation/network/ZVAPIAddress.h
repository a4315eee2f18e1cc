#pragma once

#include <string>
#include <string_view>

// Where requests to the operator's API go: the API base in the form that the user default
// "Kovra_IsHttps" selects at the moment of the call, followed by the request's own path.
//
// The two base forms are the settings "api.httpsBase" and "api.httpBase". Addresses are joined
// with exactly one "/" between their parts, so "://" after the scheme is never folded.
//
// Every function reads the current runtime and keeps no state; any thread may call them.
class ZVAPIAddress {
public:
    // The user default that chooses the https base (YES) or the http base (NO or absent).
    static constexpr const char* kIsHttpsKey = "Kovra_IsHttps";

    // Whether the https base is selected now.
    static bool isHttps();
    // The selected base, as the settings give it (empty when the setting is missing).
    static std::string baseURL();
    // The http base, whatever the user default says.
    static std::string httpBaseURL();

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
