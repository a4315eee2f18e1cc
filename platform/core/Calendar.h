#pragma once

#include "platform/core/Date.h"

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace kit {

// The fields of a moment in a calendar's time zone.
struct DateComponents {
    int year = 0;     // calendar year (not the week-based year); 0 is 1 BC, -1 is 2 BC
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;     // 0-23
    int minute = 0;   // 0-59
    int second = 0;   // 0-59, the fraction dropped
    int weekday = 0;  // 1 Sunday ... 7 Saturday; not read by Calendar::dateFromComponents

    bool operator==(const DateComponents&) const = default;
};

// Day arithmetic in the Gregorian calendar, in the device time zone (ICU's default zone, which
// follows TZ) until setTimeZone picks another. Dates are taken to the nearest millisecond.
//
// Results are empty for dates outside the calendar's range (not finite, or millions of years
// away), and always should ICU fail to make the calendar (missing ICU data). An object is used
// from one thread at a time; give each thread its own.
class Calendar {
public:
    Calendar();
    ~Calendar();

    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    // Sets the zone by its identifier ("Asia/Shanghai", "Europe/Berlin", "UTC"). Returns false,
    // leaving the zone as it was, for an identifier ICU does not know.
    bool setTimeZone(std::string_view timeZoneId);
    std::string timeZoneId() const;

    // The same wall-clock time n calendar days later (n < 0: earlier). Across a change to or
    // from summer time this is 23 or 25 hours per day crossed, not 24. A wall-clock time that
    // does not exist on the target day moves forward by the size of the gap.
    std::optional<Date> dateByAddingDays(Date date, int days) const;

    std::optional<DateComponents> components(Date date) const;

    // The moment the components name, read leniently as the platform does: month 13 is January
    // of the next year, day 0 the last day of the previous month. The weekday is not read.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;

    // The first moment of the date's calendar day (midnight, or the first moment after it when
    // the clocks skip midnight).
    std::optional<Date> startOfDay(Date date) const;

    // Calendar days from the day of `from` to the day of `to`: 1 from 23:59 to 00:01 the next
    // day, 0 within one day, negative when `to` is on an earlier day.
    std::optional<int> daysBetween(Date from, Date to) const;

private:
    // Points the ICU calendar at the date; false for a date out of its range.
    bool setDate(Date date) const;

    std::unique_ptr<icu::Calendar> calendar_;
};

}  // namespace kit
