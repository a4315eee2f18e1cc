/*
 * Plays a push service and its notification gateway from memory. handle() resolves the path to an
 * endpoint, gives a scripted reply if one waits there, and otherwise lets answer() run the checks
 * and pass the request on to serve(), sendFromOutside() or gateway(). A device enters the map
 * through get_deviceid and gains a token through bind_token; send() then queues payloads under
 * that token until a gateway request drains them. One non-recursive mutex guards this state, and
 * the methods that touch it lock it themselves, so none of those may be called with it held.
 */
#include "sandbox/PushService.h"

#include "platform/core/Text.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace sandbox {
namespace {

constexpr std::string_view kBindPrefix = "push/bind/";
constexpr std::string_view kReportPrefix = "push/report/";
constexpr std::string_view kSendPath = "push/send";
constexpr std::string_view kGatewayPrefix = "gateway/";
constexpr std::size_t kKeptPushExchanges = 1000;
constexpr std::size_t kMaxWaitingPayloads = 100;

constexpr std::array<std::string_view, 4> kBindEndpoints{"get_deviceid", "bind_token", "bind_user", "bind_alias"};
constexpr std::array<std::string_view, 2> kReportEndpoints{"live_report", "msg_report"};

kit::Json message(int code, std::string_view text) { return {{"msgcode", code}, {"msgdesc", text}}; }

// Compares secrets without telling by its timing where they differ.
bool sameSecret(std::string_view given, std::string_view expected) {
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Nothing comes back both for a missing member and for one that is not a string. An empty optional
// differs from every text, so a request without "appid" fails the comparison in answer() just as a
// wrong one does.
std::optional<std::string> textMember(const kit::Json& object, std::string_view key) {
    const kit::Json* value = kit::jsonMember(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// Empty text needs its own test, since all_of holds for an empty range. Upper-case digits are
// refused, because gateway() looks a token up exactly as it is written.
bool isLowerHex(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// The endpoint a path names: the last part of the push service's paths, "send" or "gateway".
std::optional<std::string_view> endpointOf(std::string_view path) {
    // "push/bind/bind_token" leaves "bind_token", which the list holds. The view returned refers
    // to the constant name and not to the path, so it stays valid after the request is gone.
    for (const auto& [prefix, names] : {std::pair{kBindPrefix, std::span<const std::string_view>(kBindEndpoints)},
                                        std::pair{kReportPrefix, std::span<const std::string_view>(kReportEndpoints)}}) {
        if (!path.starts_with(prefix)) continue;
        const auto rest = path.substr(prefix.size());
        for (const auto name : names) {
            if (rest == name) return name;
        }
        return std::nullopt;
    }
    if (path == kSendPath) return "send";
    if (path.starts_with(kGatewayPrefix)) return "gateway";
    return std::nullopt;
}

}  // namespace

PushService::PushService(std::string appId, std::string appKey) : appId_(std::move(appId)), appKey_(std::move(appKey)) {}

// Only the prefix counts for the grouped paths, so "push/bind/other" is accepted here and then
// gets its 404 from handle().
bool PushService::handles(std::string_view path) {
    return path.starts_with(kBindPrefix) || path.starts_with(kReportPrefix) || path == kSendPath ||
           path.starts_with(kGatewayPrefix);
}

std::string PushService::sha1Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives empty text. Otherwise the 20 bytes of SHA-1 become 40 digits, where
    // the zero padding matters: byte 10 must read "0a", not "a".
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += kit::format("%02x", digest[i]);
    return hex;
}

PushService::Reply PushService::handle(const Request& request) {
    const auto endpoint = endpointOf(request.path);
    const auto body = kit::parseJson(request.body);

    Reply reply;
    kit::Json replyObject;
    // A scripted reply skips every check and changes no device: a scripted get_deviceid registers
    // nothing. A path without an endpoint cannot be scripted and falls through to the 404.
    if (auto scripted = endpoint ? takeScripted(*endpoint) : std::nullopt) {
        reply = std::move(*scripted);
        // A scripted body that is not JSON is still sent as it stands; only its record in the log
        // becomes null.
        replyObject = kit::parseJson(reply.body).value_or(nullptr);
    } else {
        Outcome outcome = endpoint ? answer(request, *endpoint, body)
                                   : Outcome{404, message(kMsgUnknownEndpoint, "接口不存在")};
        reply.status = outcome.status;
        reply.body = kit::toJsonText(outcome.reply);
        replyObject = std::move(outcome.reply);
    }

    // The lock is taken this late because takeScripted() and the methods behind answer() lock the
    // same mutex. Exchanges are thus logged in the order they finish, and once 1000 are kept the
    // oldest makes room.
    std::lock_guard lock(mutex_);
    if (exchanges_.size() == kKeptPushExchanges) exchanges_.erase(exchanges_.begin());
    // Without a known endpoint, the whole path is logged in its place.
    exchanges_.push_back({std::string(endpoint.value_or(request.path)), request.authHash, request.authorization,
                          request.body, body.value_or(nullptr), reply.status, std::move(replyObject)});
    return reply;
}

// The order of the checks decides which code a request with several faults gets: a wrong key
// together with a wrong hash reports kMsgUnauthorized. Past the method check the HTTP status stays
// 200 and only "msgcode" tells of a failure.
PushService::Outcome PushService::answer(const Request& request, std::string_view endpoint,
                                         const std::optional<kit::Json>& body) {
    if (endpoint == "gateway") {
        if (request.method != "GET") return {405, message(kMsgUnknownEndpoint, "接口不存在")};
        return gateway(request.path.substr(kGatewayPrefix.size()));
    }
    if (request.method != "POST") return {405, message(kMsgUnknownEndpoint, "接口不存在")};
    if (!request.authorization || !sameSecret(*request.authorization, appKey_)) {
        return {200, message(kMsgUnauthorized, "Authorization 校验失败")};
    }
    // Sending leaves before the hash and "appid" checks, as it needs only the application key;
    // sendFromOutside() checks the body itself.
    if (endpoint == "send") return sendFromOutside(body);
    // The hash covers the body's bytes as received, so even a change of white space in the JSON
    // alters it.
    if (!request.authHash || *request.authHash != sha1Hex(request.body)) {
        return {200, message(kMsgBadAuthHash, "AuthHash 校验失败")};
    }
    if (!body || !body->is_object()) return {200, message(kMsgBadBody, "请求格式错误")};
    if (textMember(*body, "appid") != appId_) return {200, message(kMsgUnknownApp, "appid 不存在")};
    return serve(endpoint, *body);
}

PushService::Outcome PushService::serve(std::string_view endpoint, const kit::Json& body) {
    // Held to the end, which keeps the `device` reference below valid and lets the fields of one
    // binding change together.
    std::lock_guard lock(mutex_);
    if (endpoint == "get_deviceid") {
        std::string devid = kit::replaceAll(kit::toLower(kit::makeUuid()), "-", "");
        Device device;
        if (const kit::Json* info = kit::jsonMember(body, "info"); info && info->is_object()) device.info = *info;
        // The new device has no token yet, so send() passes it over until bind_token succeeds.
        devices_.emplace(devid, std::move(device));
        kit::Json reply = message(kMsgOk, "ok");
        reply["devid"] = devid;
        reply["binduser"] = bindUser_;
        return {200, std::move(reply)};
    }

    const auto devid = textMember(body, "devid");
    const auto found = devid ? devices_.find(*devid) : devices_.end();
    // For live_report this is the last check: it has no branch below and goes straight to the "ok"
    // reply.
    if (found == devices_.end()) return {200, message(kMsgUnknownDevice, "设备不存在")};
    Device& device = found->second;

    if (endpoint == "bind_token") {
        const kit::Json* list = kit::jsonMember(body, "token_list");
        // Exactly one token object is accepted. All checks come before the first assignment, so a
        // refused request leaves the earlier binding as it was.
        if (!list || !list->is_array() || list->size() != 1 || !list->front().is_object()) {
            return {200, message(kMsgBadBody, "请求格式错误")};
        }
        const auto token = textMember(list->front(), "token");
        const auto type = textMember(list->front(), "type");
        if (!token || !isLowerHex(*token) || (type != "ios" && type != "ios-dev")) {
            return {200, message(kMsgBadBody, "请求格式错误")};
        }
        // Payloads already queued under a previous token stay under that token and do not move to
        // the new one.
        device.token = token;
        device.tokenType = type;
        if (const kit::Json* enable = kit::jsonMember(body, "enablepush"); enable && enable->is_boolean()) {
            device.enablepush = enable->get<bool>();
        }
        if (const kit::Json* info = kit::jsonMember(body, "info"); info && info->is_object()) device.info = *info;
    } else if (endpoint == "bind_user") {
        // Without a text "userid" this stores nothing, which clears an earlier binding; the alias
        // below behaves alike.
        device.userid = textMember(body, "userid");
    } else if (endpoint == "bind_alias") {
        device.alias = textMember(body, "alias");
    } else if (endpoint == "msg_report") {
        const auto op = textMember(body, "op");
        if (!textMember(body, "msgid") || (op != "1" && op != "2")) return {200, message(kMsgBadBody, "请求格式错误")};
    }
    return {200, message(kMsgOk, "ok")};
}

PushService::Outcome PushService::sendFromOutside(const std::optional<kit::Json>& body) {
    if (!body || !body->is_object()) return {200, message(kMsgBadBody, "请求格式错误")};
    const kit::Json* payload = kit::jsonMember(*body, "payload");
    if (!payload || !payload->is_object()) return {200, message(kMsgBadBody, "请求格式错误")};
    const kit::Json* devid = kit::jsonMember(*body, "devid");
    // A "devid" of another type must not pass for a missing one, because a missing one addresses
    // every device with a token.
    if (devid && !devid->is_string()) return {200, message(kMsgBadBody, "请求格式错误")};
    const auto target = devid ? std::optional<std::string>(devid->get<std::string>()) : std::nullopt;
    // This scope releases the mutex before send() locks it again. Devices are never removed, so
    // one found here is still there then. A known device without a token passes too, and the reply
    // says 0 were sent.
    if (target) {
        std::lock_guard lock(mutex_);
        if (!devices_.contains(*target)) return {200, message(kMsgUnknownDevice, "设备不存在")};
    }
    kit::Json reply = message(kMsgOk, "ok");
    reply["sent"] = send(target, *payload);
    return {200, std::move(reply)};
}

PushService::Outcome PushService::gateway(std::string_view tokenHex) {
    std::lock_guard lock(mutex_);
    kit::Json payloads = kit::Json::array();
    if (const auto found = waiting_.find(std::string(tokenHex)); found != waiting_.end()) {
        // Payloads are moved out and the queue is dropped, so a second request for the token gets
        // an empty array, as does an unknown token.
        for (auto& payload : found->second) payloads.push_back(std::move(payload));
        waiting_.erase(found);
    }
    return {200, {{"payloads", std::move(payloads)}}};
}

std::size_t PushService::send(const std::optional<std::string>& devid, const kit::Json& payload) {
    std::lock_guard lock(mutex_);
    std::size_t sent = 0;
    for (const auto& [id, device] : devices_) {
        // Two devices bound to the same token each add the payload to its one queue, and both are
        // counted.
        if ((devid && id != *devid) || !device.token) continue;
        auto& queue = waiting_[*device.token];
        // With 100 payloads waiting, the next one pushes out the oldest and still counts as sent.
        if (queue.size() == kMaxWaitingPayloads) queue.pop_front();
        queue.push_back(payload);
        ++sent;
    }
    return sent;
}

void PushService::setBindUser(bool bindUser) {
    std::lock_guard lock(mutex_);
    bindUser_ = bindUser;
}

// The name must be one that endpointOf() returns, such as "bind_token" or "gateway"; a reply under
// another name is never taken.
void PushService::scriptReply(std::string endpoint, Reply reply) {
    std::lock_guard lock(mutex_);
    scripted_[std::move(endpoint)].push_back(std::move(reply));
}

std::optional<PushService::Reply> PushService::takeScripted(std::string_view endpoint) {
    std::lock_guard lock(mutex_);
    const auto found = scripted_.find(endpoint);
    // A used-up queue stays in the map, so finding the endpoint does not yet mean that a reply is
    // waiting.
    if (found == scripted_.end() || found->second.empty()) return std::nullopt;
    Reply reply = std::move(found->second.front());
    found->second.pop_front();
    return reply;
}

// The copy is made under the lock, so a caller can read it while other threads go on adding
// exchanges.
std::vector<PushService::Exchange> PushService::exchanges() const {
    std::lock_guard lock(mutex_);
    return exchanges_;
}

std::vector<PushService::Exchange> PushService::exchanges(std::string_view endpoint) const {
    std::lock_guard lock(mutex_);
    std::vector<Exchange> matching;
    for (const auto& exchange : exchanges_) {
        if (exchange.endpoint == endpoint) matching.push_back(exchange);
    }
    return matching;
}

std::optional<PushService::Device> PushService::device(const std::string& devid) const {
    std::lock_guard lock(mutex_);
    const auto found = devices_.find(devid);
    if (found == devices_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> PushService::deviceIds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& [id, device] : devices_) ids.push_back(id);
    return ids;
}

}  // namespace sandbox
