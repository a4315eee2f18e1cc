#include "foundation/network/DecryptedResponse.h"

#include "foundation/network/ResponseEnvelope.h"

std::optional<DecryptedResponse> DecryptedResponse::fromJson(const kit::Json& value) {
    if (!value.is_object()) return std::nullopt;
    DecryptedResponse response;
    response.ret = ResponseEnvelope::readRet(value);
    response.msg = ResponseEnvelope::member(value, "msg");
    response.data = ResponseEnvelope::member(value, "data");
    return response;
}
