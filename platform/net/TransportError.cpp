/*
 * Builds the one-line text of a transport error: a fixed phrase for its kind, then the code, then
 * the free text.
 */
#include "platform/net/TransportError.h"

#include "platform/core/Text.h"

namespace kit {

const char* TransportError::kindName(Kind kind) {
    switch (kind) {
    case Kind::InvalidRequest: return "invalid request";
    case Kind::InsecureAddress: return "insecure address";
    case Kind::CannotConnect: return "cannot connect";
    case Kind::ConnectionLost: return "connection lost";
    case Kind::TimedOut: return "timed out";
    case Kind::SecureConnectionFailed: return "secure connection failed";
    case Kind::BadStatus: return "bad status";
    case Kind::UnacceptableContentType: return "unacceptable content type";
    case Kind::UnreadableBody: return "unreadable body";
    case Kind::ReplyTooLarge: return "reply too large";
    case Kind::Cancelled: return "cancelled";
    case Kind::Other: return "transport error";
    }
    // Reached when the value matches no enumerator, such as an integer cast to Kind, so the caller
    // still gets a printable string.
    return "transport error";
}

// BadStatus with code 404 and text "gone" gives "bad status (404): gone".
std::string TransportError::description() const {
    return format("%s (%ld): %s", kindName(kind), code, text.c_str());
}

}  // namespace kit
