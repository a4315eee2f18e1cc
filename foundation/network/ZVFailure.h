#pragma once

#include "platform/net/TransportError.h"

#include <string>
#include <utility>
#include <variant>

// What a failure callback of the request layer receives: a message text from the server or the
// client (shown as a short message), an error of the HTTP client (the server could not be reached
// properly; shown as a refresh image), or nothing at all (a failing reply without a message).
class ZVFailure {
public:
    ZVFailure() = default;
    ZVFailure(std::string message) : value_(std::move(message)) {}
    ZVFailure(kit::TransportError error) : value_(std::move(error)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    // The message text, or null when the failure is not a message.
    const std::string* message() const { return std::get_if<std::string>(&value_); }
    // The transport error, or null when the failure is not one.
    const kit::TransportError* error() const { return std::get_if<kit::TransportError>(&value_); }

    bool operator==(const ZVFailure&) const = default;

private:
    std::variant<std::monostate, std::string, kit::TransportError> value_;
};
