#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/TransportError.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit {

class URLSession;

// A JSON client over a URL session: forms GET, form POST and multipart POST requests with the
// default headers, and reads the replies as JSON. A client is cheap: make one per request, set
// its timeout and accepted content types, send. Requests may be sent from any thread; the
// completion runs on the session's completion loop (the main loop).
//
// A reply is accepted when its status is 200 to 299 and, when it has a body, the body's media
// type is one of the accepted ones and the body is JSON. A body that is empty or only white
// space is accepted as "no object". Everything else is a TransportError.
class HttpClient {
public:
    struct Reply {
        std::optional<TransportError> error;  // set when the request failed
        std::optional<Json> object;           // the decoded body; nothing for an empty body
        long statusCode = 0;
    };
    using Completion = std::function<void(Reply)>;

    // The default accepted media types: application/json, text/json, text/javascript.
    static const std::set<std::string>& jsonContentTypes();
    static constexpr double kDefaultTimeoutSeconds = 60;

    explicit HttpClient(URLSession& session);
    HttpClient();  // on the shared session

    void setTimeoutInterval(Clock::Duration timeout) { timeout_ = timeout; }
    Clock::Duration timeoutInterval() const { return timeout_; }
    // Media types, compared without parameters and case ("Text/HTML; charset=utf-8" is "text/html").
    void setAcceptableContentTypes(std::set<std::string> types);
    const std::set<std::string>& acceptableContentTypes() const { return acceptable_; }

    // GET with the parameters form-encoded in the query: after "&" when the address already has
    // a query, else after "?".
    void GET(const std::string& url, const Json& parameters, Completion completion) const;
    // POST with the parameters as an application/x-www-form-urlencoded body.
    void POST(const std::string& url, const Json& parameters, Completion completion) const;
    // POST as multipart/form-data: one text part per parameter (flattened keys, as in the form
    // encoding), then the file parts in order.
    void POST(const std::string& url, const Json& parameters, std::vector<HttpRequest::Part> files,
              Completion completion) const;

    // "<executable>/<build> (<machine>; iOS <system version>; Scale/<scale %0.2f>)".
    static std::string defaultUserAgent();
    // The device's preferred languages as acceptLanguage() writes them.
    static std::string defaultAcceptLanguage();
    // The languages, each with a weight from 1 falling by 0.1, at most down to 0.5:
    // "zh-Hans-CN;q=1, en;q=0.9".
    static std::string acceptLanguage(const std::vector<std::string>& languages);

    // The JSON reading of a finished exchange (see the class comment).
    static Reply readJson(const HttpResult& result, const std::set<std::string>& acceptable);
    // The media type of a Content-Type value: lower case, without parameters or blanks.
    static std::string mediaType(std::string_view contentType);

private:
    void send(HttpRequest request, Completion completion) const;

    URLSession& session_;
    Clock::Duration timeout_ = seconds(kDefaultTimeoutSeconds);
    std::set<std::string> acceptable_ = jsonContentTypes();
};

}  // namespace kit
