#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace sandbox {

// A deliberate fault in one reply, for tests of the client's failure handling.
enum class Fault {
    NotAnObject,       // the body is a JSON list
    BadBase64,         // "data" is not Base64
    BadRsaBlock,       // "key" is one RSA block that does not open
    PayloadNotJson,    // the payload decrypts to text that is not JSON
    TruncatedBody,     // the connection closes half-way through the announced body
    OversizedBody,     // a body larger than the client's cap
    WrongContentType,  // a good envelope sent as application/octet-stream
    SlowReply,         // a good envelope sent only after the slow-reply delay
    InnerRetEight,     // a good envelope whose payload says the session has expired
    Refused,           // the operator's clear refusal with its message, in place of the reply
};

// A short name for messages, test names and the command line ("bad-base64").
std::string_view faultName(Fault fault);
// The fault of a short name; nothing for an unknown name.
std::optional<Fault> faultNamed(std::string_view name);
// Every fault's short name, in the order above.
std::vector<std::string_view> faultNames();

}  // namespace sandbox
