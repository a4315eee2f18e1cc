/*
 * Builds form and multipart requests, sends them over a URL session and turns each outcome into a
 * Reply. GET and both POST forms fill in an HttpRequest and meet in the private send, which adds
 * the headers and timeout and wraps the completion so that readJson judges the result first. The
 * client's settings are read at the moment of sending, so later changes affect only later
 * requests.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/Text.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/URLSession.h"

#include <algorithm>

namespace kit {
namespace {

using Kind = TransportError::Kind;

// An empty body counts as blank too, since all_of holds for an empty range.
bool isBlank(std::string_view body) {
    return std::all_of(body.begin(), body.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// A server's text made safe for one console line: printable ASCII only, at most 64 characters.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, 64)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    return shown;
}

std::vector<std::pair<std::string, std::string>> defaultHeaders() {
    return {{"User-Agent", HttpClient::defaultUserAgent()},
            {"Accept-Language", HttpClient::defaultAcceptLanguage()}};
}

}  // namespace

const std::set<std::string>& HttpClient::jsonContentTypes() {
    static const std::set<std::string> types{"application/json", "text/json", "text/javascript"};
    return types;
}

HttpClient::HttpClient(URLSession& session) : session_(session) {}

HttpClient::HttpClient() : HttpClient(URLSession::shared()) {}

void HttpClient::setAcceptableContentTypes(std::set<std::string> types) {
    acceptable_.clear();
    // Stored in the same normal form that readJson gives the reply's type, so that a plain set
    // lookup is enough.
    for (const auto& type : types) acceptable_.insert(mediaType(type));
}

void HttpClient::GET(const std::string& url, const Json& parameters, Completion completion) const {
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = url;
    // Without any pairs the address stays as given, with no trailing "?". Otherwise "/a" with b=2
    // becomes "/a?b=2", and "/a?x=1" becomes "/a?x=1&b=2".
    if (auto query = formEncode(parameters); !query.empty()) {
        request.url += (url.find('?') == std::string::npos ? '?' : '&');
        request.url += query;
    }
    send(std::move(request), std::move(completion));
}

void HttpClient::POST(const std::string& url, const Json& parameters, Completion completion) const {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = url;
    request.body = HttpRequest::DataBody{"application/x-www-form-urlencoded", formEncode(parameters)};
    send(std::move(request), std::move(completion));
}

void HttpClient::POST(const std::string& url, const Json& parameters, std::vector<HttpRequest::Part> files,
                      Completion completion) const {
    HttpRequest::MultipartBody body;
    for (auto& pair : formPairs(parameters)) {
        // A multipart field cannot go out as a bare key, so a null becomes a part with empty text.
        // Keys stay unescaped here.
        body.parts.push_back({std::move(pair.key), pair.value.value_or(std::string()), std::nullopt, std::nullopt});
    }
    for (auto& file : files) body.parts.push_back(std::move(file));
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = url;
    request.body = std::move(body);
    send(std::move(request), std::move(completion));
}

void HttpClient::send(HttpRequest request, Completion completion) const {
    request.headers = defaultHeaders();
    request.timeout = timeout_;
    // The accepted types are copied into the callback and the client itself is not captured, so
    // the client may be gone before the reply comes.
    session_.send(std::move(request),
                  [acceptable = acceptable_, completion = std::move(completion)](HttpResult result) {
                      if (completion) completion(readJson(result, acceptable));
                  });
}

std::string HttpClient::defaultUserAgent() {
    const auto& info = Bundle::mainBundle().info();
    const auto& device = Device::currentDevice();
    return format("%s/%s (%s; iOS %s; Scale/%0.2f)", info.executableName.c_str(), info.version.c_str(),
                  device.machine().c_str(), device.systemVersion().c_str(), device.screen().scale);
}

std::string HttpClient::defaultAcceptLanguage() {
    return acceptLanguage(Device::currentDevice().preferredLanguages());
}

std::string HttpClient::acceptLanguage(const std::vector<std::string>& languages) {
    std::string header;
    // Counting in whole tenths avoids the rounding drift of repeated subtraction; %0.1g then
    // prints 10 / 10.0 as "1" and 9 / 10.0 as "0.9".
    int tenths = 10;
    for (const auto& language : languages) {
        if (!header.empty()) header += ", ";
        header += format("%s;q=%0.1g", language.c_str(), tenths / 10.0);
        // The sixth language gets 0.5 and brings tenths to 4, which ends the list; further
        // languages are left out.
        if (--tenths < 5) break;
    }
    return header;
}

// The checks run from the outside in: transport error, status, blank body, media type, JSON. The
// first that fails sets the error, and the status code is kept whenever a response came.
HttpClient::Reply HttpClient::readJson(const HttpResult& result, const std::set<std::string>& acceptable) {
    Reply reply;
    if (const auto* error = std::get_if<TransportError>(&result)) {
        reply.error = *error;
        return reply;
    }
    const auto& response = std::get<HttpResponse>(result);
    reply.statusCode = response.statusCode;
    if (response.statusCode < 200 || response.statusCode > 299) {
        reply.error = TransportError{Kind::BadStatus, response.statusCode,
                                     format("the server answered with status %ld", response.statusCode)};
        return reply;
    }
    // Comes before the type check, so a 204 without a body or a Content-Type is a success with no
    // object.
    if (isBlank(response.body)) return reply;
    const auto type = mediaType(response.contentType);
    if (!acceptable.contains(type)) {
        reply.error = TransportError{Kind::UnacceptableContentType, response.statusCode,
                                     "the reply's content type is not accepted: " +
                                         (type.empty() ? std::string("none") : printable(type))};
        return reply;
    }
    reply.object = parseJson(response.body);
    if (!reply.object) {
        reply.error = TransportError{Kind::UnreadableBody, response.statusCode, "the reply is not JSON"};
    }
    return reply;
}

std::string HttpClient::mediaType(std::string_view contentType) {
    // Without a ";" the end is npos and substr takes the whole text. "Application/JSON ;
    // charset=utf-8" gives "application/json".
    const auto end = contentType.find(';');
    std::string type;
    for (const char c : contentType.substr(0, end)) {
        if (c != ' ' && c != '\t') type += c;
    }
    return toLower(type);
}

}  // namespace kit
