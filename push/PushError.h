#pragma once

#include "platform/core/Json.h"
#include "platform/net/TransportError.h"

#include <optional>
#include <string>

// The domain of the errors that the push client itself raises.
inline constexpr const char* ZOVAPushErrorDomain = "ZOVAPushErrorDomain";
// The domain of transport failures, which the client passes on as the platform reported them.
inline constexpr const char* kTransportErrorDomain = "TransportErrorDomain";

// An error as the push client raises it: a domain, a code and a text for people.
struct PushError {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
    // For a transport failure: the platform's error itself.
    std::optional<kit::TransportError> transportError;

    static PushError fromTransport(const kit::TransportError& error);

    // {"domain", "code", "localizedDescription"}: the form carried by notifications.
    kit::Json toJson() const;

    bool operator==(const PushError&) const = default;
};
