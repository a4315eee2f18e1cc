// ZOVAPush: the requests to the push service and the handling of their replies.

#include "push/ZOVAPush.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpStatusText.h"
#include "platform/net/URLSession.h"
#include "push/PushReply.h"

#include <openssl/evp.h>

namespace {

// Every body's "version".
constexpr double kProtocolVersion = 1.0;

// The platform's URL session gives a POST body this type when the client names none.
constexpr const char* kPlatformBodyType = "application/x-www-form-urlencoded";

// The last part of an address, for the console: the request's name, never its content.
std::string requestName(const std::string& url) {
    // Of "a/b/bind" this keeps "bind". Text without a slash comes back whole, and text that ends
    // in a slash gives an empty name.
    const auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Puts exactly one slash between the parts when the base is not empty and the path does not start
// with one: "x" and "x/" with "y" both give "x/y". An empty base gives the bare path.
std::string joined(const std::string& base, std::string_view path) {
    std::string address = base;
    if (!address.empty() && address.back() != '/') address += '/';
    address += path;
    return address;
}

}  // namespace

// Gives the digest as 40 lowercase hex digits, or an empty string when the digest cannot be
// computed.
std::string ZOVAPush::sha1OfData(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr) != 1) return {};
    return hexString(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string ZOVAPush::hexString(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    // The cast matters where char is signed: byte 0xFF would otherwise be widened to -1 and print
    // as "ffffffff" instead of "ff".
    for (const char byte : bytes) text += kit::format("%02x", static_cast<unsigned char>(byte));
    return text;
}

std::optional<std::string> ZOVAPush::insecureAddressSetting(const kit::Settings& settings) {
    for (const char* key : {"push.bindBase", "push.reportBase"}) {
        const auto address = settings.string(key);
        if (address && !address->empty() && kit::toLower(address->substr(0, 8)) != "https://") return key;
    }
    return std::nullopt;
}

std::string ZOVAPush::bindAddress(std::string_view path) const {
    return joined(runtime_.settings().string("push.bindBase").value_or(""), path);
}

std::string ZOVAPush::reportAddress(std::string_view path) const {
    return joined(runtime_.settings().string("push.reportBase").value_or(""), path);
}

kit::Json ZOVAPush::commonBody(const Snapshot& state) const {
    return {{"appid", state.appID.value_or("")}, {"version", kProtocolVersion}};
}

// "appid" and "devid" are present in every report, as empty text when unknown, while the other
// fields are left out when they have no value. A receiver can therefore tell an absent user id
// from an empty one.
kit::Json ZOVAPush::reportHead(const Snapshot& state) const {
    kit::Json body = commonBody(state);
    body["devid"] = state.deviceID.value_or("");
    if (state.userid) body["userid"] = *state.userid;
    const auto infoEntry = [&](const char* key) -> std::optional<std::string> {
        return state.info ? state.info->entry(key) : std::nullopt;
    };
    if (auto brand = infoEntry("brand")) body["brand"] = *brand;
    if (state.pn) body["pn"] = *state.pn;
    for (const char* key : {"osver", "appver", "devtmodel"}) {
        if (auto value = infoEntry(key)) body[key] = *value;
    }
    return body;
}

// Posts the JSON text of param and returns at once; the outcome reaches the completion later
// through handleResponse on the chosen queue. The text is made once, so the hash header and the
// body are built from the same bytes.
void ZOVAPush::requestWithParam(const kit::Json& param, const std::string& url, RequestCompletion success) {
    const std::string body = kit::toJsonText(param);
    kit::Log::line(kit::format("push: sending %s", requestName(url).c_str()));

    kit::HttpRequest request;
    request.method = kit::HttpRequest::Method::Post;
    request.url = url;
    request.timeout = kit::seconds(kRequestTimeout);
    request.httpsOnly = true;  // the requests carry the application key
    // The hash covers the body exactly as sent. Serialising param again or changing the body after
    // this step would break the match.
    request.headers.emplace_back("AuthHash", sha1OfData(body));
    // The key comes from a snapshot taken now, and without a key, or with an empty one, the header
    // is omitted rather than sent blank.
    if (const auto key = snapshot().appKey; key && !key->empty()) request.headers.emplace_back("Authorization", *key);
    request.body = kit::HttpRequest::DataBody{kPlatformBodyType, body};

    // Replies are handled on the session's delegate queue; before system version 7 the platform
    // hands them to the main queue instead.
    kit::DispatchQueue& delegateQueue = kit::doubleValue(runtime_.device().systemVersion()) >= 7
                                            ? static_cast<kit::DispatchQueue&>(runtime_.globalQueue())
                                            : runtime_.mainQueue();
    // The weak pointer keeps a pending request from prolonging this object's life. If the object
    // is gone when the reply arrives, the reply is dropped and the completion is not called. The
    // object must be owned by a shared_ptr, or the weak pointer is empty from the start. The queue
    // is held by reference and has to outlive the request.
    auto handOver = [weak = weak_from_this(), &delegateQueue, url, success = std::move(success)](kit::HttpResult result) {
        delegateQueue.async([weak, url, success, result = std::move(result)] {
            if (auto self = weak.lock()) self->handleResponse(result, url, success);
        });
    };
    // Without a session the failure is handed over like a real transport error, so the caller gets
    // it through the queue and not from inside this call.
    if (!kit::URLSession::exists()) {
        handOver(kit::TransportError{kit::TransportError::Kind::Other, 0, "no URL session"});
        return;
    }
    kit::URLSession::shared().send(std::move(request), std::move(handOver));
}

// Sorts the outcome into a bad status, a readable reply, an unreadable reply or a transport
// failure. Each path calls the completion once, with either a reply or an error, and an error is
// raised before the completion sees it.
void ZOVAPush::handleResponse(const kit::HttpResult& result, const std::string& url,
                              const RequestCompletion& completion) {
    if (const auto* response = std::get_if<kit::HttpResponse>(&result)) {
        if (response->statusCode != 200) {
            const std::string text = kit::HttpStatusText::localizedStringForStatusCode(response->statusCode);
            // A status other than 200 is raised under two codes: first the general
            // unreadable-reply code, then the status itself. A 404 thus reaches the completion as
            // code 404, and its body is not parsed.
            raiseErrorWithCode(kErrorUnreadableReply, text);
            const PushError statusError{ZOVAPushErrorDomain, response->statusCode, text, std::nullopt};
            raiseError(statusError);
            completion(std::nullopt, statusError);
            return;
        }
        kit::Log::line(kit::format("push: %s answered", requestName(url).c_str()));
        // Parsing is the only test made here. A reply whose own "msgcode" reports a failure still
        // counts as success and is left to handleErrorOfResData.
        if (auto reply = kit::parseJson(response->body)) {
            completion(std::move(reply), std::nullopt);
            return;
        }
        const PushError unreadable{ZOVAPushErrorDomain, kErrorUnreadableReply,
                                   kit::format("%s  返回的数据不能被反序列化", url.c_str()), std::nullopt};
        raiseError(unreadable);
        completion(std::nullopt, unreadable);
        return;
    }
    const auto error = PushError::fromTransport(std::get<kit::TransportError>(result));
    raiseError(error);
    completion(std::nullopt, error);
}

// Returns true when the reply carries a non-zero message code, after raising that code with its
// description. No reply gives false without raising anything, because handleResponse has already
// raised the error that left it missing.
bool ZOVAPush::handleErrorOfResData(const std::optional<kit::Json>& reply) {
    if (!reply) return false;
    const PushReply fields(*reply);
    const auto code = fields.msgcode();
    if (code == 0) return false;
    raiseErrorWithCode(static_cast<long>(code), fields.msgdesc());
    return true;
}
