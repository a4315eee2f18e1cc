#pragma once

#include "push/PushError.h"
#include "push/ZOVAPushMessage.h"

#include <memory>
#include <string>

// What the push client tells its delegate. Every operation is optional.
class ZOVAPushDelegate {
public:
    virtual ~ZOVAPushDelegate() = default;

    // Every handled message, on the thread that handed in its payload (the main thread).
    virtual void pushDidReceivedMessage(const std::shared_ptr<ZOVAPushMessage>& message) { (void)message; }
    // Every raised error, on the thread that met it: often not the main thread.
    virtual void pushOnError(const PushError& error) { (void)error; }
    // Declared for the delegate's sake; the client does not send these.
    virtual void pushDidBindTocken(const std::string& token) { (void)token; }
    virtual void pushDidBindDeviceId(const std::string& deviceId) { (void)deviceId; }
};
