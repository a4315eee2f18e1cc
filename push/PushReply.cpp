/*
 * Reads fields out of a reply whose value types may vary, turning each into one fixed type or a
 * default. Each accessor looks its member up afresh and branches on the JSON type found. The reply
 * is held by reference, so it must outlive this reader.
 */
#include "push/PushReply.h"

#include "platform/core/Text.h"

#include <cmath>
#include <limits>

namespace {

// Fractions are cut toward zero, so 2.9 gives 2; true gives 1, and null, arrays and objects give
// 0.
std::int64_t integerOf(const kit::Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) return 0;
        // As a double the largest 64-bit integer rounds up to 2^63, which does not fit; comparing
        // with >= catches that value too, since converting it would be undefined behaviour.
        if (number >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
            return std::numeric_limits<std::int64_t>::max();
        }
        if (number <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return kit::integerValue(value.get_ref<const std::string&>());
    return 0;
}

}  // namespace

std::int64_t PushReply::msgcode() const {
    const kit::Json* code = kit::jsonMember(reply_, "msgcode");
    return code ? integerOf(*code) : 0;
}

std::optional<std::string> PushReply::msgdesc() const {
    const kit::Json* text = kit::jsonMember(reply_, "msgdesc");
    if (!text || !text->is_string()) return std::nullopt;
    return text->get<std::string>();
}

std::optional<std::string> PushReply::devid() const {
    const kit::Json* id = kit::jsonMember(reply_, "devid");
    if (!id) return std::nullopt;
    if (id->is_string() && !id->get_ref<const std::string&>().empty()) return id->get<std::string>();
    // The number 42 gives "42", whereas 42.0 is a floating-point value and gives nothing.
    if (id->is_number_integer()) return id->dump();
    return std::nullopt;
}

bool PushReply::binduser() const {
    const kit::Json* value = kit::jsonMember(reply_, "binduser");
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // Compared as a double so that 0.5 counts as true; a conversion to an integer would make it 0.
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return kit::boolValue(value->get_ref<const std::string&>());
    return false;
}

std::optional<std::string> PushReply::binduserText() const {
    const kit::Json* value = kit::jsonMember(reply_, "binduser");
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    if (value->is_number()) return value->dump();
    if (value->is_string()) return value->get<std::string>();
    return std::nullopt;
}
