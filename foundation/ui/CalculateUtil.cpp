/*
 * Converts between dates and day texts with one shared pattern, so getDateFromString can read what
 * getStringFromDate writes; the time of day is lost on the way. "Now" comes from the runtime's
 * clock.
 */
#include "foundation/ui/CalculateUtil.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace {

constexpr const char* kDayPattern = "yyyy-MM-dd";

kit::Date now() { return kit::Date::fromTimeInterval(kit::Runtime::current().clock().secondsSince1970()); }

}  // namespace

std::string CalculateUtil::getStartDateToDate(std::int32_t days, kit::Date withDate) {
    // Steps by calendar days, so month lengths and leap years are respected: 7 days before
    // 2024-03-05 is 2024-02-27. A negative count goes forward.
    const auto start = kit::Calendar().dateByAddingDays(withDate, -days);
    return start ? getStringFromDate(*start) : std::string();
}

std::string CalculateUtil::getCurrentDate() { return getStringFromDate(now()); }

std::string CalculateUtil::currentDateDescription() { return kit::DateFormatter("yyyy-MM-dd HH:mm:ss.SSS").format(now()); }

std::optional<kit::Date> CalculateUtil::getDateFromString(std::string_view text) {
    const auto date = kit::DateFormatter(kDayPattern).parse(text);
    if (date) {
        // The console line gives the instant in UTC, so east of Greenwich it shows the previous
        // day: "2024-03-05" read at UTC+8 is printed as 2024-03-04 16:00:00.
        kit::DateFormatter description("yyyy-MM-dd HH:mm:ss xx");
        description.setTimeZone("UTC");
        kit::Log::line(description.format(*date));
    } else {
        kit::Log::line("(null)");
    }
    return date;
}

std::string CalculateUtil::getStringFromDate(kit::Date date) { return kit::DateFormatter(kDayPattern).format(date); }

std::optional<kit::DateComponents> CalculateUtil::getDateComponentFromDate(kit::Date date) {
    return kit::Calendar().components(date);
}
