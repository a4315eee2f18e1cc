/*
 * Wraps a transport failure with its code and description; the JSON form leaves the wrapped
 * failure out.
 */
#include "push/PushError.h"

PushError PushError::fromTransport(const kit::TransportError& error) {
    return PushError{kTransportErrorDomain, error.code, error.description(), error};
}

kit::Json PushError::toJson() const {
    return {{"domain", domain}, {"code", code}, {"localizedDescription", localizedDescription}};
}
