/*
 * Maps an HTTP status code to a short lower-case text, by exact code first and by the code's
 * hundred when the table has no entry.
 */
#include "platform/net/HttpStatusText.h"

#include <map>

namespace kit {

std::string HttpStatusText::localizedStringForStatusCode(long statusCode) {
    // Built once, on the first call, and only read afterwards, so concurrent calls need no lock.
    // The texts are literals, and each call returns its own string copy.
    static const std::map<long, const char*> kTexts{
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {308, "permanently redirected"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {429, "too many requests"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    // An exact entry wins over the ranges below: 404 gives "not found", while 418 has no entry and
    // falls through to "client error".
    if (const auto found = kTexts.find(statusCode); found != kTexts.end()) return found->second;
    // Each range includes its lower bound and excludes its upper one, so 299 is still "success"
    // and 300 would already count as "redirected".
    if (statusCode >= 100 && statusCode < 200) return "informational";
    if (statusCode >= 200 && statusCode < 300) return "success";
    if (statusCode >= 300 && statusCode < 400) return "redirected";
    if (statusCode >= 400 && statusCode < 500) return "client error";
    if (statusCode >= 500 && statusCode < 600) return "server error";
    // Reached by codes outside 100 to 599, such as 0, a negative number or 600.
    return "server error";
}

}  // namespace kit
