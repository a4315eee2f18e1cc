/*
 * Converts between JSON values and typed model fields. Each read overload returns false and leaves
 * its field unchanged when the value does not suit the type, so defaults survive bad input.
 * Integer fields go through integerOf, floating and truth fields through floatingOf, and text
 * fields fall back to numberText. The write overloads turn an absent optional into a JSON null.
 */
#include "foundation/state/ZVFieldConversion.h"

#include "platform/core/NumberConversion.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The number an integer field takes from a JSON value, as a 64-bit integer; nothing when the
// value does not fill an integer field.
std::optional<std::int64_t> integerOf(const kit::Json& value) {
    switch (value.type()) {
        case kit::Json::value_t::number_integer:
        case kit::Json::value_t::number_unsigned:
        case kit::Json::value_t::number_float:
            return kit::jsonInteger(value);
        case kit::Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case kit::Json::value_t::string: {
            const auto text = kit::trimWhitespaceAndNewlines(value.get_ref<const std::string&>());
            std::string_view digits(text);
            // The sign is dropped only for the digit check; the parse below uses the full text. "
            // -12 " is trimmed to "-12", checked as "12" and read as -12, while "", "+", "1.5" and
            // "12a" are refused.
            if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
            if (digits.empty()) return std::nullopt;
            for (const char c : digits) {
                if (c < '0' || c > '9') return std::nullopt;
            }
            return kit::integerValue(text);
        }
        // Null, arrays and objects do not fill an integer field.
        default:
            return std::nullopt;
    }
}

// The number a floating field takes from a JSON value.
std::optional<double> floatingOf(const kit::Json& value) {
    // Text is not accepted here, unlike for integer fields: "12" fills an integer but leaves a
    // double as it was.
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

}  // namespace

bool ZVFieldConversion::read(const kit::Json& value, std::int32_t& field) {
    const auto number = integerOf(value);
    if (!number) return false;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // Clamped while still 64 bits wide, so that a large value does not wrap: 3000000000 is stored
    // as 2147483647.
    field = static_cast<std::int32_t>(*number < low ? low : (*number > high ? high : *number));
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, std::int64_t& field) {
    const auto number = integerOf(value);
    if (!number) return false;
    field = *number;
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, double& field) {
    const auto number = floatingOf(value);
    if (!number) return false;
    field = *number;
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, bool& field) {
    const auto number = floatingOf(value);
    if (!number) return false;
    // Any nonzero number is true, 0.5 included; the text "true" is refused by floatingOf.
    field = *number != 0;
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, std::string& field) {
    if (value.is_string()) {
        field = value.get<std::string>();
        return true;
    }
    auto text = numberText(value);
    if (!text) return false;
    field = std::move(*text);
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, std::optional<std::string>& field) {
    // Read into a local first, so that a refused value leaves the optional as it was and does not
    // turn an absent one into an empty text.
    std::string text;
    if (!read(value, text)) return false;
    field = std::move(text);
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, std::optional<double>& field) {
    const auto number = floatingOf(value);
    if (!number) return false;
    field = *number;
    return true;
}

bool ZVFieldConversion::read(const kit::Json& value, kit::Json& field, kit::Json::value_t kind) {
    // The kind must match exactly: an object offered to an array field is refused and the field
    // keeps its earlier array.
    if (value.type() != kind) return false;
    field = value;
    return true;
}

kit::Json ZVFieldConversion::write(const std::optional<std::string>& field) {
    // A present but empty text is still written as ""; only an absent one becomes null.
    return field ? kit::Json(*field) : kit::Json();
}

kit::Json ZVFieldConversion::write(const std::optional<double>& field) {
    return field ? kit::Json(*field) : kit::Json();
}

std::optional<std::string> ZVFieldConversion::numberText(const kit::Json& value) {
    switch (value.type()) {
        case kit::Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case kit::Json::value_t::number_unsigned:
            // Read as unsigned because values above the signed 64-bit maximum, such as
            // 18446744073709551615, would otherwise come out wrong.
            return std::to_string(value.get<std::uint64_t>());
        case kit::Json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        case kit::Json::value_t::number_float: {
            char buffer[32];
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // double: 0.1 gives "0.1" and 2.0 gives "2". Such text needs at most 24 characters, so
            // the buffer has room. No terminator is written, hence the string is built up to
            // result.ptr.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
            if (result.ec != std::errc()) return std::nullopt;
            return std::string(buffer, result.ptr);
        }
        default:
            return std::nullopt;
    }
}
