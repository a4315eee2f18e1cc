/*
 * Checks the controller's static calculations without building a view: the Y range of a chart, the
 * counters over the visible days, and the grouping of dates into months with a scroll offset for
 * each. Values arrive as text, one inner list per series. The horizontal figures assume a plot
 * 4775 wide that starts 100 from the left edge of the chart.
 */
#include "insight/ZVLineChartViewController.h"

#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Series = std::vector<Strings>;

// The range covers all series together: 1234 and 1000 in one and 400 in the other give 100 to
// 1300. The lower bound stops at 0, as with 0.04, and series without values give 0 for both.
TEST(ZVLineChartViewControllerTest, YRangesOfTrafficAndMembers) {
    struct Case {
        Series values;
        bool compared;
        double max, min;
    };
    const Case cases[] = {
        {{{"1.23", "3.48"}}, true, 3.6, 1.1},
        {{{"0.04", "2.0"}}, true, 2.1, 0},
        {{{"1.5", "40.2"}}, true, 41, 0},
        {{{"12.7"}, {"40.2"}}, true, 41, 11},
        {{{"1234", "1000"}, {"400"}}, false, 1300, 100},
        {{{"3"}}, false, 8, 0},
        {{}, false, 0, 0},
        {{{}, {}}, true, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = ZVLineChartViewController::peakRangeInArray(c.values, c.compared);
        EXPECT_NEAR(range.max, c.max, 1e-9) << c.values.size();
        EXPECT_NEAR(range.min, c.min, 1e-9) << c.values.size();
    }
}

TEST(ZVLineChartViewControllerTest, MemberCountersAverageTheVisiblePoints) {
    // With W 375 the chart is 4875 wide; day i lies at 100 + i / 90 * 4775.
    const Series series{{"8", "9"}, {"10", "12"}};
    EXPECT_EQ(ZVLineChartViewController::memberCounters(series, 0, 375), (std::pair<long, long>{11, 35}));
    // A day without a row counts as drawn.
    EXPECT_EQ(ZVLineChartViewController::memberCounters({{"8", "9", "9"}, {"10", "-1", "12"}}, 0, 375).first, 7);
    // Scrolled to the newest end, only the last days are in view.
    Series year(2, Strings(90, "1000"));
    year[1][89] = "4";
    year[0][89] = "2";
    // At offset 4800, day 88 (x 4768.9) is already past the left edge and day 89 (x 4821.9) is in
    // view, so only the values 4 and 2 count.
    EXPECT_EQ(ZVLineChartViewController::memberCounters(year, 4800, 375), (std::pair<long, long>{4, 100}));
    // With no day in view both counters are 0. A first series of 0 leaves the second counter at 0
    // instead of dividing by zero.
    EXPECT_EQ(ZVLineChartViewController::memberCounters(series, -10000, 375), (std::pair<long, long>{0, 0}));
    EXPECT_EQ(ZVLineChartViewController::memberCounters({{"0"}, {"3"}}, 0, 375), (std::pair<long, long>{3, 0}));
}

TEST(ZVLineChartViewControllerTest, MonthStripsHoldTheirDatesAndScrollToThem) {
    std::vector<std::string> days;
    for (int month = 1, day = 3; days.size() < 90;) {
        static const int lengths[] = {31, 28, 31, 30};
        days.push_back(kit::format("2017-%02d-%02d", month, day));
        if (++day > lengths[month - 1]) {
            day = 1;
            ++month;
        }
    }
    const auto entries = ZVLineChartViewController::monthEntries(days);
    ASSERT_EQ(entries.size(), 4u);
    std::vector<std::size_t> counts;
    for (const auto& entry : entries) counts.push_back(entry.dates.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{29, 28, 31, 2}));

    struct Tap {
        int month;
        double portrait, landscape;
    };
    // January has 29 days, and its offset is 100 + 28.5 / 90 * 4775 - 375 = 1237.08; a view 667
    // wide takes off 292 more. April, the last month, goes to the chart's end: 4875 - 375 = 4500.
    for (const Tap& tap : {Tap{1, 1237.08, 945.08}, Tap{2, 2722.64, 2430.64}, Tap{3, 4367.36, 4075.36},
                           Tap{4, 4500, 4208}}) {
        EXPECT_NEAR(*ZVLineChartViewController::monthOffset(entries, tap.month, 4775, 375), tap.portrait, 0.01);
        EXPECT_NEAR(*ZVLineChartViewController::monthOffset(entries, tap.month, 4775, 667), tap.landscape, 0.01);
    }
    EXPECT_FALSE(ZVLineChartViewController::monthOffset(entries, 7, 4775, 375));

    // Across a year, a first month of five days, a month without dates keeps its button.
    const auto winter = ZVLineChartViewController::monthEntries({"2016-11-26", "2016-11-30", "2016-12-01",
                                                                 "2016-12-02", "2016-12-03", "2017-02-12"});
    // January has no dates but must fill index 2, with the year changing between indexes 1 and 2.
    ASSERT_EQ(winter.size(), 4u);
    EXPECT_EQ((std::pair{winter[0].year, winter[0].month}), (std::pair{2016, 11}));
    EXPECT_EQ((std::pair{winter[2].year, winter[2].month}), (std::pair{2017, 1}));
    EXPECT_TRUE(winter[2].dates.empty());
    EXPECT_EQ(winter[3].dates, (std::vector<std::string>{"2017-02-12"}));
    EXPECT_EQ(*ZVLineChartViewController::monthOffset(winter, 11, 4775, 375), 0);
    // A single month is both first and last, and the start wins over the end.
    const auto single = ZVLineChartViewController::monthEntries({"2017-03-01", "2017-03-09"});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(*ZVLineChartViewController::monthOffset(single, 3, 4775, 375), 0);  // the chart's start
}

}  // namespace
