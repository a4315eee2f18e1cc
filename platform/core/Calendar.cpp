#include "platform/core/Calendar.h"

#include "platform/core/IcuText.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>

namespace kit {

namespace {

using icu_text::makeTimeZone;
using icu_text::toIcu;

// ICU's calendar spans a little over 5.8 million years either side of 1970 and, being lenient,
// quietly pins moments beyond that to its ends. Moments are kept inside this bound instead.
constexpr double kMaxMillis = 1.8e17;

bool inRange(UDate millis) { return std::isfinite(millis) && std::fabs(millis) <= kMaxMillis; }

// The date in ICU's unit, to the nearest millisecond; nothing for a date out of range.
std::optional<UDate> toMillis(Date date) {
    const double millis = std::round(date.timeIntervalSince1970() * 1000.0);
    if (!inRange(millis)) return std::nullopt;
    return millis;
}

// The date of a moment that ICU computed, or nothing when the computation failed or left the
// range.
std::optional<Date> fromMillis(UDate millis, UErrorCode status) {
    if (U_FAILURE(status) || !inRange(millis)) return std::nullopt;
    return Date::fromTimeInterval(millis / 1000.0);
}

// ICU sums the year, month and day fields in 32-bit day numbers, which would wrap beyond these
// magnitudes and give a wrong date instead of an error.
bool fieldsInRange(const DateComponents& c) {
    const auto within = [](int value, int bound) { return value >= -bound && value <= bound; };
    return within(c.year, 4'000'000) && within(c.month, 12'000'000) && within(c.day, 100'000'000);
}

}  // namespace

Calendar::Calendar() {
    UErrorCode status = U_ZERO_ERROR;
    // The locale only decides the first day of the week, which nothing here reads.
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createDefault(), icu::Locale("en_US_POSIX"), status);
    if (U_SUCCESS(status)) calendar_ = std::move(calendar);
}

Calendar::~Calendar() = default;
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;

bool Calendar::setTimeZone(std::string_view timeZoneId) {
    if (!calendar_) return false;
    std::unique_ptr<icu::TimeZone> zone = makeTimeZone(timeZoneId);
    if (!zone) return false;
    calendar_->adoptTimeZone(zone.release());
    return true;
}

std::string Calendar::timeZoneId() const {
    if (!calendar_) return {};
    icu::UnicodeString id;
    calendar_->getTimeZone().getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

bool Calendar::setDate(Date date) const {
    const std::optional<UDate> millis = toMillis(date);
    if (!calendar_ || !millis) return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(*millis, status);
    return U_SUCCESS(status);
}

std::optional<Date> Calendar::dateByAddingDays(Date date, int days) const {
    if (!setDate(date)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const UDate before = calendar_->getTime(status);
    calendar_->add(UCAL_DATE, days, status);
    const UDate after = calendar_->getTime(status);
    if (U_FAILURE(status) || !inRange(after)) return std::nullopt;
    // Moving by the difference keeps the date's own fraction of a millisecond.
    return date.addingTimeInterval((after - before) / 1000.0);
}

std::optional<DateComponents> Calendar::components(Date date) const {
    if (!setDate(date)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    DateComponents c;
    c.year = calendar_->get(UCAL_EXTENDED_YEAR, status);
    c.month = calendar_->get(UCAL_MONTH, status) - UCAL_JANUARY + 1;
    c.day = calendar_->get(UCAL_DATE, status);
    c.hour = calendar_->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar_->get(UCAL_MINUTE, status);
    c.second = calendar_->get(UCAL_SECOND, status);
    c.weekday = calendar_->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) return std::nullopt;
    return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const {
    if (!calendar_ || !fieldsInRange(components)) return std::nullopt;
    calendar_->clear();
    calendar_->set(UCAL_EXTENDED_YEAR, components.year);
    calendar_->set(UCAL_MONTH, UCAL_JANUARY + components.month - 1);
    calendar_->set(UCAL_DATE, components.day);
    calendar_->set(UCAL_HOUR_OF_DAY, components.hour);
    calendar_->set(UCAL_MINUTE, components.minute);
    calendar_->set(UCAL_SECOND, components.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar_->getTime(status);
    return fromMillis(millis, status);
}

std::optional<Date> Calendar::startOfDay(Date date) const {
    if (!setDate(date)) return std::nullopt;
    calendar_->set(UCAL_HOUR_OF_DAY, 0);
    calendar_->set(UCAL_MINUTE, 0);
    calendar_->set(UCAL_SECOND, 0);
    calendar_->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar_->getTime(status);
    return fromMillis(millis, status);
}

std::optional<int> Calendar::daysBetween(Date from, Date to) const {
    // The local Julian day numbers count calendar days in the zone, whatever the day lengths.
    UErrorCode status = U_ZERO_ERROR;
    if (!setDate(from)) return std::nullopt;
    const int32_t fromDay = calendar_->get(UCAL_JULIAN_DAY, status);
    if (!setDate(to)) return std::nullopt;
    const int32_t toDay = calendar_->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status)) return std::nullopt;
    return toDay - fromDay;
}

}  // namespace kit
