#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>

// The JSON object that every API reply body holds:
//   "ret"  integer, or a text of digits: 0 success, anything else failure; absent counts as 0
//   "msg"  the server's message for a failure
//   "data" Base64 of the AES cipher text of the DecryptedResponse; absent: nothing to deliver
//   "key"  Base64 of one RSA block holding the AES key text
// A member that is JSON null counts as absent. The envelope points into the parsed body, which
// must outlive it.
struct ResponseEnvelope {
    // A value read as an integer: a number (truncated), a text by its leading digits, a boolean
    // as 0 or 1, absent (null pointer) or null as 0. Nothing for a list or an object, which
    // therefore never reads as success.
    static std::optional<std::int64_t> integerOf(const kit::Json* value);
    // The member, unless it is absent or null.
    static const kit::Json* member(const kit::Json& object, const char* key);

    // Nothing when the body is not an object.
    static std::optional<ResponseEnvelope> fromJson(const kit::Json& body);

    bool succeeded() const { return ret == 0; }

    std::optional<std::int64_t> ret = 0;
    const kit::Json* msg = nullptr;
    const kit::Json* data = nullptr;
    const kit::Json* key = nullptr;
};
