/*
 * Pins down calendar arithmetic in named time zones: splitting a moment into fields, building one
 * from fields, adding days, finding the start of a day and counting days between two moments. The
 * cases sit where plain arithmetic with 86400 seconds goes wrong: clock changes, leap days, year
 * ends and moments before 1970. Expected values are mostly written as wall-clock fields, with
 * weekdays counted from Sunday as 1. Results that cannot be represented come back empty, and the
 * calendar stays usable after that.
 */
#include "platform/core/Calendar.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

namespace kit {

// Lives in the same namespace as DateComponents, so that argument-dependent lookup finds it when a
// failed check or a trace prints one.
std::ostream& operator<<(std::ostream& out, const DateComponents& c) {
    return out << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
               << ":" << c.second << " weekday " << c.weekday;
}

namespace {

constexpr double kHour = 3600;

// Uses EXPECT because the function returns a value, which ASSERT does not allow. A missing zone is
// then reported by name.
Calendar calendarIn(const char* zone) {
    Calendar calendar;
    EXPECT_TRUE(calendar.setTimeZone(zone)) << zone;
    return calendar;
}

// The moment of a local wall time in the calendar's zone.
Date local(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0,
           int second = 0) {
    const std::optional<Date> date =
        calendar.dateFromComponents({year, month, day, hour, minute, second});
    EXPECT_TRUE(date.has_value());
    // Falls back to a default date so that the table being built can be completed; the EXPECT
    // above has already failed the test.
    return date.value_or(Date{});
}

TEST(CalendarTest, ComponentsInTheCalendarsZone) {
    // The same instant stands under two zones where the day differs: 1704126600 is Monday 16:30 in
    // UTC but Tuesday 00:30 in Shanghai. With -0.5 the fraction is dropped downwards, to 23:59:59
    // on the last day of 1969, not towards zero.
    const struct {
        const char* zone;
        double seconds;
        DateComponents expected;
    } cases[] = {
        {"UTC", 0, {1970, 1, 1, 0, 0, 0, 5}},  // a Thursday
        {"Asia/Shanghai", 0, {1970, 1, 1, 8, 0, 0, 5}},
        {"Asia/Shanghai", 1704126600, {2024, 1, 2, 0, 30, 0, 3}},  // 2024-01-01 16:30 UTC
        {"UTC", 1704126600, {2024, 1, 1, 16, 30, 0, 2}},
        // In the first week of 2025 and of 2021 by week numbering: the calendar year counts.
        {"UTC", 1735516800, {2024, 12, 30, 0, 0, 0, 2}},
        {"UTC", 1609459200, {2021, 1, 1, 0, 0, 0, 6}},
        {"Europe/Berlin", 1711846800, {2024, 3, 31, 3, 0, 0, 1}},  // first moment of summer time
        {"UTC", 59.999, {1970, 1, 1, 0, 0, 59, 5}},                // the fraction is dropped
        {"UTC", -0.5, {1969, 12, 31, 23, 59, 59, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.seconds);
        EXPECT_EQ(calendarIn(c.zone).components(Date::fromTimeInterval(c.seconds)), c.expected);
    }
}

TEST(CalendarTest, DateFromComponentsIsLenientAndInvertsComponents) {
    const Calendar calendar = calendarIn("Asia/Shanghai");
    const struct {
        // The weekday is left out of the input and worked out from the date, so it appears only in
        // the normalised fields. Fields outside their usual range carry over: month 13 of 2023
        // becomes January 2024, and day 0 of March 2024 is the last day of February, the 29th.
        DateComponents given;
        DateComponents normalised;
    } cases[] = {
        {{2024, 2, 29, 13, 5, 9}, {2024, 2, 29, 13, 5, 9, 5}},
        {{2023, 13, 1}, {2024, 1, 1, 0, 0, 0, 2}},
        {{2024, 3, 0}, {2024, 2, 29, 0, 0, 0, 5}},
        {{2023, 2, 29}, {2023, 3, 1, 0, 0, 0, 4}},
        {{2024, 1, 1, 24, 0, 0}, {2024, 1, 2, 0, 0, 0, 3}},
        {{2024, 1, 1, 0, 0, -1}, {2023, 12, 31, 23, 59, 59, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given);
        const std::optional<Date> date = calendar.dateFromComponents(c.given);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(calendar.components(*date), c.normalised);
    }
    // 2024-01-01 00:00 in Shanghai is 2023-12-31 16:00 UTC.
    EXPECT_EQ(local(calendar, 2024, 1, 1).timeIntervalSince1970(), 1704067200 - 8 * kHour);
}

TEST(CalendarTest, AddingDaysKeepsTheWallClockTime) {
    const struct {
        const char* zone;
        DateComponents start;
        int days;
        DateComponents expected;
        // The real time between the two moments, which shows that the wall clock was kept and not
        // the span. From 12:00 on 30 March in Berlin (11:00 UTC) to 12:00 on the 31st (10:00 UTC)
        // is 23 hours.
        double hoursBetween;
    } cases[] = {
        // Across the year end and leap days.
        {"Asia/Shanghai", {2023, 12, 31, 23, 30, 0}, 1, {2024, 1, 1, 23, 30, 0, 2}, 24},
        {"Asia/Shanghai", {2024, 1, 1, 0, 15, 0}, -1, {2023, 12, 31, 0, 15, 0, 1}, -24},
        {"Asia/Shanghai", {2024, 2, 28, 8, 0, 0}, 1, {2024, 2, 29, 8, 0, 0, 5}, 24},
        {"Asia/Shanghai", {2023, 2, 28, 8, 0, 0}, 1, {2023, 3, 1, 8, 0, 0, 4}, 24},
        {"Asia/Shanghai", {2024, 3, 31, 10, 0, 0}, -90, {2024, 1, 1, 10, 0, 0, 2}, -90 * 24},
        {"Asia/Shanghai", {2025, 1, 15, 9, 0, 0}, -366, {2024, 1, 15, 9, 0, 0, 2}, -366 * 24},
        {"Asia/Shanghai", {2024, 5, 5, 9, 0, 0}, 0, {2024, 5, 5, 9, 0, 0, 1}, 0},
        // Across Berlin's clock changes a day is 23 or 25 hours long.
        {"Europe/Berlin", {2024, 3, 30, 12, 0, 0}, 1, {2024, 3, 31, 12, 0, 0, 1}, 23},
        {"Europe/Berlin", {2024, 4, 1, 12, 0, 0}, -2, {2024, 3, 30, 12, 0, 0, 7}, -47},
        {"Europe/Berlin", {2024, 10, 26, 12, 0, 0}, 1, {2024, 10, 27, 12, 0, 0, 1}, 25},
        {"Europe/Berlin", {2024, 3, 1, 12, 0, 0}, 61, {2024, 5, 1, 12, 0, 0, 4}, 61 * 24 - 1},
        // 02:30 does not exist on 2024-03-31 in Berlin: it moves on by the hour skipped.
        {"Europe/Berlin", {2024, 3, 30, 2, 30, 0}, 1, {2024, 3, 31, 3, 30, 0, 1}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.start << " + " << c.days);
        const Calendar calendar = calendarIn(c.zone);
        // An empty result makes value() throw, which fails the test instead of going on with a
        // wrong start.
        const Date start = calendar.dateFromComponents(c.start).value();
        const std::optional<Date> moved = calendar.dateByAddingDays(start, c.days);
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(calendar.components(*moved), c.expected);
        // Checks the instant as well as the fields, since in an hour repeated by a clock change
        // two instants share the same fields.
        EXPECT_DOUBLE_EQ(moved->timeIntervalSince1970() - start.timeIntervalSince1970(),
                         c.hoursBetween * kHour);
    }
}

TEST(CalendarTest, AddingDaysKeepsTheFractionOfASecond) {
    const Calendar calendar = calendarIn("Europe/Berlin");
    // This is 13:00 in Berlin on 2024-03-30, the day before summer time begins. The next 13:00 is
    // 23 hours later, and the fraction must come through, although components carry whole seconds
    // only.
    const Date start = Date::fromTimeInterval(1711800000.123456);
    const std::optional<Date> moved = calendar.dateByAddingDays(start, 1);
    ASSERT_TRUE(moved.has_value());
    EXPECT_DOUBLE_EQ(moved->timeIntervalSince1970(), 1711800000.123456 + 23 * kHour);
}

TEST(CalendarTest, StartOfDay) {
    const struct {
        const char* zone;
        DateComponents moment;
        // Taking the wall-clock hours off the moment would not do. At 15:00 in Berlin on
        // 2024-03-31 it is 13:00 UTC, and 15 hours earlier is 23:00 on the 30th in local time, an
        // hour short of midnight.
        double expectedSeconds;
        int expectedHour;
    } cases[] = {
        {"Asia/Shanghai", {2024, 1, 1, 23, 59, 59}, 1704067200 - 8 * kHour, 0},
        {"Asia/Shanghai", {2024, 1, 1, 0, 0, 0}, 1704067200 - 8 * kHour, 0},
        {"Europe/Berlin", {2024, 3, 31, 15, 0, 0}, 1711839600, 0},  // 23:00 UTC the day before
        // Santiago springs forward at midnight on 2024-09-08: the day starts at 01:00.
        {"America/Santiago", {2024, 9, 8, 12, 0, 0}, 1725768000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.moment);
        const Calendar calendar = calendarIn(c.zone);
        const std::optional<Date> start =
            calendar.startOfDay(calendar.dateFromComponents(c.moment).value());
        ASSERT_TRUE(start.has_value());
        EXPECT_DOUBLE_EQ(start->timeIntervalSince1970(), c.expectedSeconds);
        const std::optional<DateComponents> fields = calendar.components(*start);
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(fields->day, c.moment.day);
        // The hour is checked apart from the day because the first moment of a day need not be
        // 00:00: in the Santiago case it is 1.
        EXPECT_EQ(fields->hour, c.expectedHour);
    }
}

// Only the two local dates matter, not the time of day. Two minutes across midnight count as 1,
// almost a whole day within one date as 0, and swapping the ends changes the sign. The 47 hours
// from 30 March to 1 April would give 1 when divided by 24 and cut off, but 2 is right.
TEST(CalendarTest, DaysBetweenCountsCalendarDaysNotSpansOf24Hours) {
    const Calendar berlin = calendarIn("Europe/Berlin");
    const struct {
        Date from;
        Date to;
        int expected;
    } cases[] = {
        {local(berlin, 2024, 5, 1, 23, 59), local(berlin, 2024, 5, 2, 0, 1), 1},
        {local(berlin, 2024, 5, 2, 0, 1), local(berlin, 2024, 5, 1, 23, 59), -1},
        {local(berlin, 2024, 5, 1, 0, 0), local(berlin, 2024, 5, 1, 23, 59), 0},
        {local(berlin, 2024, 3, 30), local(berlin, 2024, 4, 1), 2},    // only 47 hours
        {local(berlin, 2024, 10, 27), local(berlin, 2024, 10, 28), 1},  // 25 hours
        {local(berlin, 2023, 12, 31, 23), local(berlin, 2024, 1, 1, 1), 1},
        {local(berlin, 2024, 1, 1), local(berlin, 2025, 1, 1), 366},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.timeIntervalSince1970() << " -> "
                                        << c.to.timeIntervalSince1970());
        EXPECT_EQ(berlin.daysBetween(c.from, c.to), c.expected);
    }
}

TEST(CalendarTest, NinetyDaysBackCoversNinetyOneCalendarDays) {
    const Calendar calendar = calendarIn("Asia/Shanghai");
    const Date now = local(calendar, 2024, 3, 1, 0, 30);  // just after midnight
    const std::optional<Date> start = calendar.dateByAddingDays(now, -90);
    ASSERT_TRUE(start.has_value());
    // The difference is 90, but counting both end days the range covers 91: from 2 December 2023
    // to 1 March 2024. The start keeps the time 00:30, so it is not itself the start of a day.
    EXPECT_EQ(calendar.daysBetween(*start, now), 90);
    EXPECT_EQ(calendar.components(*start), (DateComponents{2023, 12, 2, 0, 30, 0, 7}));
}

TEST(CalendarTest, DayBoundariesFollowTheZone) {
    // 2024-01-01 16:30 UTC is already 2024-01-02 in Shanghai.
    const Date utcAfternoon = Date::fromTimeInterval(1704126600);
    // These two moments are eight and a half hours apart. Both fall on 1 January in UTC, but in
    // Shanghai the later one has passed midnight.
    const Date utcMorning = Date::fromTimeInterval(1704096000);  // 08:00 UTC, 16:00 Shanghai
    EXPECT_EQ(calendarIn("UTC").daysBetween(utcMorning, utcAfternoon), 0);
    EXPECT_EQ(calendarIn("Asia/Shanghai").daysBetween(utcMorning, utcAfternoon), 1);
}

TEST(CalendarTest, DatesOutOfRangeGiveNothing) {
    const Calendar calendar = calendarIn("UTC");
    const Date fine = Date::fromTimeInterval(0);
    // The last value is finite, so a check for NaN and infinity alone would let it through.
    for (const double seconds : {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), -1e300}) {
        SCOPED_TRACE(seconds);
        const Date bad = Date::fromTimeInterval(seconds);
        EXPECT_EQ(calendar.components(bad), std::nullopt);
        EXPECT_EQ(calendar.dateByAddingDays(bad, 1), std::nullopt);
        EXPECT_EQ(calendar.startOfDay(bad), std::nullopt);
        EXPECT_EQ(calendar.daysBetween(bad, fine), std::nullopt);
        // A bad date is refused on either side, so both orders are tried.
        EXPECT_EQ(calendar.daysBetween(fine, bad), std::nullopt);
    }
    // The start is valid here; it is the sum that leaves the range.
    EXPECT_EQ(calendar.dateByAddingDays(fine, std::numeric_limits<int>::max()), std::nullopt);
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // Each entry breaks one field only. The limits of int in the month and the day also show that
    // carrying over does not wrap around into a plausible date.
    for (const DateComponents& fields : {DateComponents{10'000'000, 1, 1},
                                         DateComponents{-10'000'000, 1, 1},
                                         DateComponents{2024, kMin, 1},
                                         DateComponents{2024, 1, kMax}}) {
        SCOPED_TRACE(testing::Message() << fields);
        EXPECT_EQ(calendar.dateFromComponents(fields), std::nullopt);
    }
    // Large times of day are still in range, a quarter of a million years on, and add up exactly.
    const std::optional<Date> far = calendar.dateFromComponents({2024, 1, 1, kMax, kMax, kMax});
    ASSERT_TRUE(far.has_value());
    // One hour, one minute and one second make 3661 seconds, so equal counts of each add 3661
    // times that count. The factor is a double because the product would not fit in an int.
    EXPECT_DOUBLE_EQ(far->timeIntervalSince1970(), 1704067200 + 3661.0 * kMax);
    // The calendar is still usable afterwards.
    EXPECT_EQ(calendar.daysBetween(fine, Date::fromTimeInterval(86400)), 1);
}

TEST(CalendarTest, UnknownTimeZoneIsRefusedAndTheZoneKept) {
    Calendar calendar = calendarIn("Asia/Shanghai");
    EXPECT_FALSE(calendar.setTimeZone("Nowhere/Special"));
    EXPECT_EQ(calendar.timeZoneId(), "Asia/Shanghai");
    // A default Date is the start of 1970 in UTC, which is 08:00 in Shanghai. A fall back to UTC
    // would give 0, so this shows that the zone itself was kept and not just its name.
    EXPECT_EQ(calendar.components(Date{})->hour, 8);
}

}  // namespace
}  // namespace kit
