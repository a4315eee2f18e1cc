/*
 * Turns dates into text and back through one strict ICU formatter with a fixed pattern and locale.
 * The constructor builds it completely or leaves formatter_ null, and the other methods test for
 * that and return an empty or false result. Parsing relies on formatting: the parsed date is
 * written out again and compared with the input, so both use the same pattern and time zone.
 */
#include "platform/core/DateFormatter.h"

#include "platform/core/IcuText.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/stringpiece.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>

namespace kit {

namespace {

using icu_text::fromIcu;
using icu_text::makeTimeZone;
using icu_text::toIcu;

}  // namespace

DateFormatter::DateFormatter(std::string_view pattern, std::string_view localeId)
    : pattern_(pattern) {
    // The copy into a string supplies the terminating null that a string_view does not promise.
    const icu::Locale locale(std::string(localeId).c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), locale, status);
    if (U_FAILURE(status)) return;
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createDefault(),
                                                             locale, status);
    if (U_FAILURE(status)) return;
    // ICU takes ownership of an adopted object, hence the release; the same holds for the zone in
    // setTimeZone.
    formatter->adoptCalendar(calendar.release());
    formatter->setLenient(false);  // after the calendar, so that it turns strict as well
    formatter_ = std::move(formatter);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

bool DateFormatter::setTimeZone(std::string_view timeZoneId) {
    if (!formatter_) return false;
    std::unique_ptr<icu::TimeZone> zone = makeTimeZone(timeZoneId);
    if (!zone) return false;
    formatter_->adoptTimeZone(zone.release());
    return true;
}

std::string DateFormatter::timeZoneId() const {
    if (!formatter_) return {};
    icu::UnicodeString id;
    formatter_->getTimeZone().getID(id);
    return fromIcu(id);
}

std::string DateFormatter::format(Date date) const {
    const double seconds = date.timeIntervalSince1970();
    if (!formatter_ || !std::isfinite(seconds)) return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds, so the date is rounded to the nearest one: 0.0016 s becomes 2.
    formatter_->format(std::round(seconds * 1000.0), text);
    return fromIcu(text);
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    if (!formatter_ || text.empty()) return std::nullopt;
    const icu::UnicodeString input = toIcu(text);
    if (input.isEmpty()) return std::nullopt;
    icu::ParsePosition position(0);
    const UDate millis = formatter_->parse(input, position);
    // The position, not the returned value, tells failure, since 0 is also the valid moment 1970.
    // Text left over after a match is refused as well.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    // Even when strict, ICU skips white space before numbers, reads digits of other scripts and
    // takes more digits than the field has ("2024- 01-001"). Only the text that this formatter
    // writes for the date counts as spelling it.
    const Date date = Date::fromTimeInterval(millis / 1000.0);
    // With the pattern "yyyy-MM-dd", "2024-1-5" is refused because the date is written as
    // "2024-01-05".
    if (format(date) != text) return std::nullopt;
    return date;
}

}  // namespace kit
