#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>

// The JSON object inside an envelope's "data":
//   "ret"  as the envelope's: 0 success, 8 the session has expired, anything else failure
//   "msg"  the server's message for a failure; the fallback success value when "data" is absent
//   "data" the payload the caller receives (as a rule an object, which may carry "cacheCode"
//          and "cacheVersion" for the response cache)
// A member that is JSON null counts as absent.
struct DecryptedResponse {
    static constexpr std::int64_t kSessionExpired = 8;

    // Nothing when the value is not an object. The members are moved out of the value.
    static std::optional<DecryptedResponse> fromJson(kit::Json value);

    bool succeeded() const { return ret == 0; }
    bool sessionExpired() const { return ret == kSessionExpired; }

    std::optional<std::int64_t> ret = 0;  // nothing when unreadable (a list or an object)
    std::optional<kit::Json> msg;
    std::optional<kit::Json> data;
};
