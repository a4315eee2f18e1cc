/*
 * Turns a parsed reply body into an envelope whose status is a number and whose other members are
 * pointers into that body. The status goes through a lenient integer reading, while the rest are
 * only looked up, with JSON null folded into absent.
 */
#include "foundation/network/ResponseEnvelope.h"

#include "platform/core/Text.h"

#include <cmath>
#include <limits>

std::optional<std::int64_t> ResponseEnvelope::integerOf(const kit::Json* value) {
    if (!value || value->is_null()) return 0;
    switch (value->type()) {
    case kit::Json::value_t::number_integer: return value->get<std::int64_t>();
    case kit::Json::value_t::number_unsigned: {
        const auto number = value->get<std::uint64_t>();
        // Clamped, because a larger unsigned value would turn negative in the cast.
        return number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(number);
    }
    case kit::Json::value_t::number_float: {
        const double number = std::trunc(value->get<double>());
        if (std::isnan(number)) return 0;
        // Casting a double outside the 64-bit range is undefined, so values near either end
        // saturate first; 3.9 has already become 3.
        if (number >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        if (number <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(number);
    }
    case kit::Json::value_t::boolean: return value->get<bool>() ? 1 : 0;
    case kit::Json::value_t::string: return kit::integerValue(value->get_ref<const std::string&>());
    default: return std::nullopt;
    }
}

const kit::Json* ResponseEnvelope::member(const kit::Json& object, const char* key) {
    const kit::Json* value = kit::jsonMember(object, key);
    return value && !value->is_null() ? value : nullptr;
}

std::optional<ResponseEnvelope> ResponseEnvelope::fromJson(const kit::Json& body) {
    if (!body.is_object()) return std::nullopt;
    ResponseEnvelope envelope;
    // An absent status reads as 0 and succeeds, whereas a list gives an empty optional, which
    // never equals 0.
    envelope.ret = integerOf(kit::jsonMember(body, "ret"));
    envelope.msg = member(body, "msg");
    envelope.data = member(body, "data");
    envelope.key = member(body, "key");
    return envelope;
}
