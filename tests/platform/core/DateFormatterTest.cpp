/*
 * Checks conversion between dates and text in both directions, against fixed moments given in
 * seconds since 1970 UTC. The table-driven tests build a fresh formatter for each row through one
 * helper, so a row depends on no earlier one. Formatting answers an empty string for a date
 * outside the calendar, and parsing answers nullopt for a text it refuses. Later tests join both
 * directions in round trips, then check that settings survive a refused zone and a move, and that
 * threads can work at once with a formatter each.
 */
#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

Date at(double secondsSince1970) { return Date::fromTimeInterval(secondsSince1970); }

// 2024-01-01 00:00:00 UTC.
constexpr double kNewYear2024 = 1704067200.0;

// Uses EXPECT_TRUE because gtest's ASSERT macros only work in functions returning void. A refused
// zone is therefore reported with its name, but the caller still gets a formatter and goes on with
// whatever zone it had before.
DateFormatter formatterIn(const char* zone, const char* pattern) {
    DateFormatter formatter(pattern);
    EXPECT_TRUE(formatter.setTimeZone(zone)) << zone;
    return formatter;
}

// The two Shanghai date rows sit on either side of local midnight: 1704067200 - 8 * 3600 =
// 1704038400 is 00:00:00 on 1 January there, and one second less is still 31 December. The row at
// -0.5 pins rounding below zero: the half second belongs to 23:59:59 of the day before, not to
// 00:00:00.
TEST(DateFormatterTest, FormatsPatternsInTheChosenZone) {
    const struct {
        const char* zone;
        const char* pattern;
        double seconds;
        const char* expected;
    } cases[] = {
        {"UTC", "yyyy-MM-dd HH:mm:ss", 0, "1970-01-01 00:00:00"},
        {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", 0, "1970-01-01 08:00:00"},
        {"Asia/Shanghai", "yyyy-MM-dd", kNewYear2024 - 8 * 3600 - 1, "2023-12-31"},
        {"Asia/Shanghai", "yyyy-MM-dd", kNewYear2024 - 8 * 3600, "2024-01-01"},
        {"Asia/Shanghai", "yyyyMMdd", kNewYear2024, "20240101"},
        {"Asia/Shanghai", "MM月", kNewYear2024, "01月"},
        {"Asia/Shanghai", "yyyy-M", kNewYear2024, "2024-1"},
        {"UTC", "yyyy-MM-dd HH:mm:ss.SSS", kNewYear2024 + 1.235, "2024-01-01 00:00:01.235"},
        // Taken to the nearest millisecond, not cut: just before midnight rounds into the new year.
        {"UTC", "yyyy-MM-dd HH:mm:ss.SSS", kNewYear2024 - 0.0004, "2024-01-01 00:00:00.000"},
        {"UTC", "yyyy-MM-dd HH:mm:ss.SSS", -0.5, "1969-12-31 23:59:59.500"},
        // 2024-12-30 is a Monday in the first week of 2025: "yyyy" is still the calendar year.
        {"UTC", "yyyy-MM-dd", 1735516800, "2024-12-30"},
        {"UTC", "YYYY", 1735516800, "2025"},
        // Berlin springs forward at 01:00 UTC on 2024-03-31: 01:59:59 CET, then 03:00:00 CEST.
        {"Europe/Berlin", "yyyy-MM-dd HH:mm:ss", 1711846799, "2024-03-31 01:59:59"},
        {"Europe/Berlin", "yyyy-MM-dd HH:mm:ss", 1711846800, "2024-03-31 03:00:00"},
        {"Europe/Berlin", "MMM d, EEE", kNewYear2024, "Jan 1, Mon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.pattern << " " << c.seconds);
        EXPECT_EQ(formatterIn(c.zone, c.pattern).format(at(c.seconds)), c.expected);
    }
}

// The same "MMM" that gives "Jan" in the Berlin row above, where no locale is passed, gives "1月"
// here, so the second constructor argument alone decides the language.
TEST(DateFormatterTest, LocaleGivesNamesInItsLanguage) {
    DateFormatter chinese("MMM", "zh_CN");
    ASSERT_TRUE(chinese.setTimeZone("Asia/Shanghai"));
    EXPECT_EQ(chinese.format(at(kNewYear2024)), "1月");
}

// NaN, infinity and a huge finite number take the same way out: an empty string, which a caller
// can tell from a real result because this pattern otherwise yields text.
TEST(DateFormatterTest, DatesOutsideTheCalendarFormatToNothing) {
    const DateFormatter formatter = formatterIn("UTC", "yyyy-MM-dd");
    EXPECT_EQ(formatter.format(at(std::numeric_limits<double>::quiet_NaN())), "");
    EXPECT_EQ(formatter.format(at(std::numeric_limits<double>::infinity())), "");
    EXPECT_EQ(formatter.format(at(-1e300)), "");
}

// The text is read as wall time in the formatter's zone. Midnight in Shanghai is eight hours
// before midnight UTC, hence 1704067200 - 28800. The Berlin row lies after the spring change, so
// 03:30 is CEST, or 01:30 UTC: 1711846800 + 1800 = 1711848600.
TEST(DateFormatterTest, ParsesWholeTextsInTheChosenZone) {
    const struct {
        const char* zone;
        const char* pattern;
        const char* text;
        double expected;
    } cases[] = {
        {"UTC", "yyyy-MM-dd", "2024-01-01", kNewYear2024},
        {"Asia/Shanghai", "yyyy-MM-dd", "2024-01-01", kNewYear2024 - 8 * 3600},
        {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", "2024-01-01 08:00:00", kNewYear2024},
        {"UTC", "yyyy-MM-dd HH:mm:ss.SSS", "2024-01-01 00:00:01.235", kNewYear2024 + 1.235},
        {"UTC", "yyyyMMdd", "20240229", 1709164800},
        {"Europe/Berlin", "yyyy-MM-dd HH:mm:ss", "2024-03-31 03:30:00", 1711848600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.text);
        const std::optional<Date> date = formatterIn(c.zone, c.pattern).parse(c.text);
        // Ends the test at the first text that fails to parse, since the next line dereferences
        // the optional and that is undefined when it is empty.
        ASSERT_TRUE(date.has_value());
        EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), c.expected);
    }
}

TEST(DateFormatterTest, RefusesTextsThatDoNotSpellADateExactly) {
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd", ""},
        {"yyyy-MM-dd", "abcd-ef-gh"},
        {"yyyy-MM-dd", "2024-02-30"},
        {"yyyy-MM-dd", "2023-02-29"},
        {"yyyy-MM-dd", "2024-13-01"},
        {"yyyy-MM-dd", "2024-00-10"},
        {"yyyy-MM-dd", "2024-01"},
        {"yyyy-MM-dd", "2024/01/01"},
        {"yyyy-MM-dd", "2024-01-01x"},
        {"yyyy-MM-dd", "2024-01-01 "},
        {"yyyy-MM-dd", " 2024-01-01"},
        {"yyyy-MM-dd", "\u30002024-01-01"},
        {"yyyy-MM-dd", "2024- 01-01"},
        {"yyyy-MM-dd", "2024-1-5"},
        {"yyyy-MM-dd", "2024-01-001"},
        {"yyyy-MM-dd", "02024-01-01"},
        {"yyyy-MM-dd", "2024-01-0\uFF11"},  // a full-width digit
        {"yyyy-MM-dd", "24-01-01"},
        {"yyyy-MM-dd", "+2024-01-01"},
        {"yyyyMMdd", "2024013"},
        {"yyyy-MM-dd HH:mm:ss", "2024-01-01 24:00:00"},
        {"yyyy-MM-dd HH:mm:ss", "2024-01-01 23:59:60"},
        {"yyyy-MM-dd HH:mm:ss", "2024-01-01"},
        // 02:30 does not exist in Berlin on the morning the clocks spring forward.
        {"yyyy-MM-dd HH:mm:ss", "2024-03-31 02:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " [" << c.text << "]");
        EXPECT_EQ(formatterIn("Europe/Berlin", c.pattern).parse(c.text), std::nullopt);
    }
}

TEST(DateFormatterTest, RoundTripsToTheMillisecondAcrossZonesAndClockChanges) {
    const double moments[] = {
        0, kNewYear2024, kNewYear2024 - 0.001, 1711846799.999, 1711846800, 4102444800.123,
        1729990800,    // 2024-10-27 01:00 UTC: Berlin falls back from 03:00 CEST to 02:00 CET
        1729988999.5,  // 02:29:59.5 CEST, a wall time that Berlin then goes through again
    };
    // The moments fall on different wall times in each zone, so a clock change that matters in
    // Berlin is an ordinary hour in the other three.
    for (const char* zone : {"UTC", "Asia/Shanghai", "Europe/Berlin", "America/New_York"}) {
        const DateFormatter formatter = formatterIn(zone, "yyyy-MM-dd HH:mm:ss.SSS");
        for (const double seconds : moments) {
            SCOPED_TRACE(testing::Message() << zone << " " << seconds);
            const std::string text = formatter.format(at(seconds));
            const std::optional<Date> back = formatter.parse(text);
            ASSERT_TRUE(back.has_value()) << text;
            const double read = back->timeIntervalSince1970();
            // 02:29:59.5 occurs twice that night: first as CEST at 00:29:59.5 UTC, then as CET at
            // 01:29:59.5 UTC, 3600 seconds later. The text carries no offset, so the earlier
            // moment cannot be recovered. The moment 1729990800 is a repeated wall time too,
            // 02:00:00, but it is already the later of its pair and comes back unchanged.
            if (std::string(zone) == "Europe/Berlin" && seconds == 1729988999.5) {
                // A repeated wall time reads back as its later moment.
                EXPECT_DOUBLE_EQ(read, seconds + 3600);
            } else {
                EXPECT_DOUBLE_EQ(read, seconds);
            }
        }
    }
}

// Both a made-up name and an empty one answer false. The id and the formatted hour are checked
// separately, so the reported zone and the one in use must both still be Shanghai: moment 0 is
// 08:00 there.
TEST(DateFormatterTest, UnknownTimeZoneIsRefusedAndTheZoneKept) {
    DateFormatter formatter("HH:mm");
    ASSERT_TRUE(formatter.setTimeZone("Asia/Shanghai"));
    EXPECT_FALSE(formatter.setTimeZone("Mars/Olympus_Mons"));
    EXPECT_FALSE(formatter.setTimeZone(""));
    EXPECT_EQ(formatter.timeZoneId(), "Asia/Shanghai");
    EXPECT_EQ(formatter.format(at(0)), "08:00");
}

TEST(DateFormatterTest, MovedFormatterKeepsItsSettings) {
    DateFormatter first = formatterIn("Asia/Shanghai", "yyyy-MM-dd HH:mm");
    const DateFormatter second = std::move(first);
    EXPECT_EQ(second.pattern(), "yyyy-MM-dd HH:mm");
    EXPECT_EQ(second.format(at(0)), "1970-01-01 08:00");
}

// Formatters on different threads share only ICU's own caches.
TEST(DateFormatterConcurrencyTest, OneFormatterPerThread) {
    constexpr int kThreads = 6;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop variable changes while threads run. The
        // shared vector needs no lock: it is never resized, each thread writes only its own
        // element, and the results are read after the joins.
        threads.emplace_back([t, &failures] {
            DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
            formatter.setTimeZone(t % 2 == 0 ? "Asia/Shanghai" : "Europe/Berlin");
            for (int day = 0; day < 200; ++day) {
                // The moments are whole seconds, so a pattern without a fraction loses nothing.
                // They stay near 00:00 UTC, which is 01:00 or 02:00 in Berlin, and so miss the
                // skipped hour although 200 days cross the spring change.
                const Date date = at(kNewYear2024 + day * 86400.0 + t);
                const std::optional<Date> back = formatter.parse(formatter.format(date));
                if (!back || *back != date) ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
}  // namespace kit
