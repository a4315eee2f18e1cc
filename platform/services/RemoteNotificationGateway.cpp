/*
 * Turns a repeating run-loop timer into HTTP requests and passes the object entries of a good
 * answer to a callback. A tick calls poll(), which sends one GET; the reply clears the in-flight
 * flag and goes through received() to the callback. Timer and reply hold the gateway weakly, so it
 * ends when its owner lets go of it.
 */
#include "platform/services/RemoteNotificationGateway.h"

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLSession.h"

namespace kit {
namespace {

constexpr double kPollTimeoutSeconds = 30;

}  // namespace

std::shared_ptr<RemoteNotificationGateway> RemoteNotificationGateway::start(RunLoop& loop, std::string address,
                                                                            Clock::Duration interval,
                                                                            Delivery deliver) {
    std::shared_ptr<RemoteNotificationGateway> gateway(
        new RemoteNotificationGateway(std::move(address), std::move(deliver)));
    // Set after construction, because weak_from_this() gives an empty pointer until a shared_ptr
    // owns the object.
    gateway->timer_ = ScopedTimer(loop.scheduleRepeating(interval, [weak = gateway->weak_from_this()] {
        if (auto self = weak.lock()) self->poll();
    }));
    return gateway;
}

RemoteNotificationGateway::RemoteNotificationGateway(std::string address, Delivery deliver)
    : address_(std::move(address)), deliver_(std::move(deliver)) {}

RemoteNotificationGateway::~RemoteNotificationGateway() = default;

void RemoteNotificationGateway::poll() {
    if (polling_ || !URLSession::exists()) return;
    polling_ = true;
    HttpClient client;
    client.setTimeoutInterval(seconds(kPollTimeoutSeconds));
    client.GET(address_, Json::object(), [weak = weak_from_this()](HttpClient::Reply reply) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the error check, so that a failed request does not block the ticks that
        // follow.
        self->polling_ = false;
        if (!reply.error && reply.object) self->received(*reply.object);
    });
}

void RemoteNotificationGateway::received(const Json& reply) {
    const Json* payloads = jsonMember(reply, "payloads");
    if (!payloads || !payloads->is_array()) return;
    for (const auto& payload : *payloads) {
        if (payload.is_object()) deliver_(payload);
    }
}

}  // namespace kit
