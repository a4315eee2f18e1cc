#pragma once

#include "platform/core/Date.h"

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace kit {

// Formats dates as text and reads them back with a fixed pattern in the Gregorian calendar:
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.SSS", "yyyyMMdd", "MM月" and the like
// (Unicode date field symbols; "yyyy" is the calendar year, "YYYY" the week-based year). Dates
// are taken to the nearest millisecond.
//
// The time zone is the device's (ICU's default zone, which follows TZ) until setTimeZone picks
// another. The default locale "en_US_POSIX" keeps fixed patterns fixed whatever the user's
// settings; give another locale for month or weekday names in that language.
//
// The ICU formatter is made once per object. Should ICU fail to make it (missing ICU data), the
// object formats to "" and parses nothing. An object is used from one thread at a time; give
// each thread its own.
class DateFormatter {
public:
    explicit DateFormatter(std::string_view pattern, std::string_view localeId = "en_US_POSIX");
    ~DateFormatter();

    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    const std::string& pattern() const { return pattern_; }

    // Sets the zone by its identifier ("Asia/Shanghai", "Europe/Berlin", "UTC", "GMT+08:00").
    // Returns false, leaving the zone as it was, for an identifier ICU does not know.
    bool setTimeZone(std::string_view timeZoneId);
    std::string timeZoneId() const;

    // The date as text; "" for a date outside the calendar (not finite, or millions of years
    // away).
    std::string format(Date date) const;

    // The date that the text spells under the pattern. Strict: the text must be exactly what
    // format gives for that date, so nothing for left-over or missing characters, white space
    // the pattern does not have, other digit counts or scripts ("2024-1-05", "2024-01-0１"), a
    // field out of range ("2024-02-30") or a local time that the clocks skip.
    std::optional<Date> parse(std::string_view text) const;

private:
    std::string pattern_;
    std::unique_ptr<icu::SimpleDateFormat> formatter_;
};

}  // namespace kit
