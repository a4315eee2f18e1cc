#pragma once

#include "platform/core/Json.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace kit {

// A floating number as an integer the way the platform's number objects give it: cut toward zero,
// saturating at the integer type's limits (infinities included); NaN gives 0. A plain cast of a
// value out of range is undefined behaviour.
template <std::integral Integer>
constexpr Integer saturatingCast(double value) {
    if (value != value) return 0;  // NaN
    // For 64-bit types the maximum rounds up to 2^63 (or 2^64) as a double, the first value out of
    // range, so ">=" is exact; the minimum (0 or -2^N) is exact.
    constexpr auto low = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr auto high = static_cast<double>(std::numeric_limits<Integer>::max());
    if (value <= low) return std::numeric_limits<Integer>::min();
    if (value >= high) return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

// A JSON number (signed, unsigned or floating) as a 64-bit integer, saturating as above; nothing
// for any other value.
inline std::optional<std::int64_t> jsonInteger(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
            return value.get<std::int64_t>();
        case Json::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            constexpr auto high = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            return number > high ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(number);
        }
        case Json::value_t::number_float:
            return saturatingCast<std::int64_t>(value.get<double>());
        default:
            return std::nullopt;
    }
}

}  // namespace kit
