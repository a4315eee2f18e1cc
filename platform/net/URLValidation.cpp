/*
 * Checks the scheme itself, ignoring case, then leaves the rest of the address to libcurl's
 * parser.
 */
#include "platform/net/URLValidation.h"

#include "platform/core/Text.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace kit {

bool isValidHttpURL(std::string_view text) {
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    const auto scheme = toLower(text.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return false;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url) return false;
    // A view need not end in a null character, which the C interface relies on to find the end.
    const std::string copy(text);
    return curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) == CURLUE_OK;
}

}  // namespace kit
