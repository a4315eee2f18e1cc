#pragma once

#include <string>

namespace kit {

// Why an HTTP exchange did not produce a usable reply. A value, never thrown. The text is for
// people and logs: it never holds the request's address, its query or any header value.
struct TransportError {
    enum class Kind {
        InvalidRequest,           // the request could not be formed (bad address, unencodable part)
        InsecureAddress,          // plain http where only https is allowed
        CannotConnect,            // name lookup or connection refused
        ConnectionLost,           // the connection broke, or the body ended early
        TimedOut,                 // the request's total time ran out
        SecureConnectionFailed,   // TLS handshake or certificate check failed
        BadStatus,                // a status outside 200 to 299; code holds the status
        UnacceptableContentType,  // the body's media type is not accepted
        UnreadableBody,           // the body is not JSON
        ReplyTooLarge,            // the body passed the size cap
        Cancelled,                // the session closed before the request finished
        Other,
    };

    Kind kind = Kind::Other;
    long code = 0;  // the HTTP status for BadStatus, else the transfer library's code or 0
    std::string text;

    static const char* kindName(Kind kind);
    // "<kind> (<code>): <text>", the form written to the console.
    std::string description() const;

    bool operator==(const TransportError&) const = default;
};

}  // namespace kit
