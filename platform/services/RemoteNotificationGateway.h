#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/TimerHandle.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class RunLoop;

// The stand-in for the notification service's connection to the device: it asks the gateway
// address for the payloads waiting for this device at a fixed interval of run-loop time, over the
// shared URL session, and hands each payload on. The gateway answers {"payloads": [ ... ]} and
// forgets what it has answered. One poll runs at a time; a failed poll is simply tried again at
// the next interval. Main thread only.
class RemoteNotificationGateway : public std::enable_shared_from_this<RemoteNotificationGateway> {
public:
    using Delivery = std::function<void(const Json& payload)>;

    // Starts polling `address` every `interval`; `deliver` gets every payload (objects only).
    static std::shared_ptr<RemoteNotificationGateway> start(RunLoop& loop, std::string address,
                                                            Clock::Duration interval, Delivery deliver);
    ~RemoteNotificationGateway();
    RemoteNotificationGateway(const RemoteNotificationGateway&) = delete;
    RemoteNotificationGateway& operator=(const RemoteNotificationGateway&) = delete;

    const std::string& address() const { return address_; }
    bool isPolling() const { return polling_; }

private:
    RemoteNotificationGateway(std::string address, Delivery deliver);

    void poll();
    void received(const Json& reply);

    std::string address_;
    Delivery deliver_;
    ScopedTimer timer_;
    bool polling_ = false;
};

}  // namespace kit
