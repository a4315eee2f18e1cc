#pragma once

// Text and time-zone conversions between our UTF-8 strings and ICU, shared by the platform's ICU
// wrappers (dates, calendars). Not for use outside platform/core.

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace kit::icu_text {

inline icu::UnicodeString toIcu(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return {};
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The zone with that identifier, or nothing when ICU does not know it (ICU answers an unknown
// identifier with its "Etc/Unknown" zone rather than with an error).
inline std::unique_ptr<icu::TimeZone> makeTimeZone(std::string_view id) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(id)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    return zone;
}

}  // namespace kit::icu_text
