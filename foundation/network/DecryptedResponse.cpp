/*
 * Splits a reply object into status, message and payload, moving the two free-form members out so
 * that a large payload is not copied.
 */
#include "foundation/network/DecryptedResponse.h"

#include "foundation/network/ResponseEnvelope.h"

namespace {

// Call this once per key: the move takes the member's content.
std::optional<kit::Json> take(kit::Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return std::move(*found);
}

}  // namespace

std::optional<DecryptedResponse> DecryptedResponse::fromJson(kit::Json value) {
    if (!value.is_object()) return std::nullopt;
    DecryptedResponse response;
    response.ret = ResponseEnvelope::integerOf(kit::jsonMember(value, "ret"));
    response.msg = take(value, "msg");
    response.data = take(value, "data");
    return response;
}
