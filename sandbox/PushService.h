#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The operator's push service and the notification gateway, as the sandbox plays them.
//
// The push service (POST, JSON bodies, JSON replies {"msgcode", "msgdesc", ...}):
//   push/bind/get_deviceid   issues a device id: {"devid", "binduser"}
//   push/bind/bind_token     binds the device token of "token_list" to "devid"
//   push/bind/bind_user      binds "userid"
//   push/bind/bind_alias     binds "alias"
//   push/report/live_report  a keep-alive
//   push/report/msg_report   a received ("op" "1") or opened ("op" "2") message
// Every request must carry `Authorization`, the push application key, and `AuthHash`, the SHA-1
// of the body in lower-case hex; its "appid" must be the push application id, and every request
// but get_deviceid must name a device id that the service issued. A request that fails a check
// gets a non-zero "msgcode" with its "msgdesc".
//
// Sending a message from outside:
//   push/send (POST, `Authorization`: the application key)
//       {"devid": id (optional: every device with a bound token), "payload": {...}}
//   queues the payload for the device's bound token and answers {"msgcode": 0, "sent": n}.
// The gateway, which the client platform's remote-notification stand-in polls:
//   gateway/<token hex> (GET) answers {"payloads": [...]} with what waits for that token, once.
//
// Thread-safe: the server calls it from several threads at once.
class PushService {
public:
    static constexpr int kMsgOk = 0;
    static constexpr int kMsgBadBody = 1;
    static constexpr int kMsgBadAuthHash = 2;
    static constexpr int kMsgUnauthorized = 3;
    static constexpr int kMsgUnknownApp = 4;
    static constexpr int kMsgUnknownDevice = 5;
    static constexpr int kMsgUnknownEndpoint = 6;

    struct Request {
        std::string method;
        std::string path;  // without the leading "/": "push/bind/get_deviceid"
        std::optional<std::string> authHash;
        std::optional<std::string> authorization;
        std::string body;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json;charset=UTF-8";
    };

    // A request as the service received it and what it answered, for tests.
    struct Exchange {
        std::string endpoint;  // the last part of the path: "bind_token", "send", "gateway"
        std::optional<std::string> authHash;
        std::optional<std::string> authorization;
        std::string body;
        kit::Json request;  // the body parsed, or null
        int status = 200;
        kit::Json reply;  // the reply sent, or null when it was not JSON
    };

    // What a device has bound.
    struct Device {
        std::optional<std::string> token;  // lower-case hex
        std::optional<std::string> tokenType;
        std::optional<std::string> userid;
        std::optional<std::string> alias;
        bool enablepush = false;
        kit::Json info;
    };

    PushService(std::string appId, std::string appKey);

    // True for the paths above.
    static bool handles(std::string_view path);
    Reply handle(const Request& request);

    // Queues `payload` for the device `devid`, or for every device with a bound token; answers how
    // many devices it was queued for.
    std::size_t send(const std::optional<std::string>& devid, const kit::Json& payload);

    // Whether get_deviceid asks the client to bind user ids (yes by default).
    void setBindUser(bool bindUser);
    // The next request to `endpoint` ("get_deviceid", "bind_token", ...) gets this reply, whatever
    // it carries, instead of the service's own. Several calls queue several replies.
    void scriptReply(std::string endpoint, Reply reply);

    std::vector<Exchange> exchanges() const;
    std::vector<Exchange> exchanges(std::string_view endpoint) const;
    std::optional<Device> device(const std::string& devid) const;
    std::vector<std::string> deviceIds() const;

    static std::string sha1Hex(std::string_view data);

private:
    struct Outcome {
        int status = 200;
        kit::Json reply;
    };

    Outcome answer(const Request& request, std::string_view endpoint, const std::optional<kit::Json>& body);
    Outcome serve(std::string_view endpoint, const kit::Json& body);
    Outcome sendFromOutside(const std::optional<kit::Json>& body);
    Outcome gateway(std::string_view tokenHex);
    std::optional<Reply> takeScripted(std::string_view endpoint);

    const std::string appId_;
    const std::string appKey_;

    mutable std::mutex mutex_;
    bool bindUser_ = true;
    std::map<std::string, Device> devices_;
    std::map<std::string, std::deque<kit::Json>> waiting_;  // by token hex
    std::map<std::string, std::deque<Reply>, std::less<>> scripted_;
    std::vector<Exchange> exchanges_;
};

}  // namespace sandbox
