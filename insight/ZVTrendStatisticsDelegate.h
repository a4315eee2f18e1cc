#pragma once

#include "foundation/network/ZVFailure.h"

#include <string>
#include <vector>

// The two chart pages of the data-trends screen that a statistic's outcome lands on.
enum class ZVTrendPage { Member, Traffic };

// The four rolling counters of the data-trends screen.
enum class ZVTrendCounter { TrafficLeft, TrafficRight, MemberLeft, MemberRight };

// What the statistics of the data-trends screen ask of the screen when a reply or a failure has
// changed their state. Main thread only.
class ZVTrendStatisticsDelegate {
public:
    virtual ~ZVTrendStatisticsDelegate() = default;

    // Replace the traffic chart or the member-comparison chart from the current state.
    virtual void reloadLineViewWithUnitString(const std::string& unit, bool isCompared) = 0;
    virtual void reloadLinevipViewWithUnitString(const std::string& unit, bool isCompared) = 0;
    // Hand the pie lists to the pie page (when there is one).
    virtual void refreshPieViewData(bool reset) = 0;
    // Rebuild the month strips.
    virtual void createMonthViewByDates(const std::vector<std::string>& dates) = 0;
    virtual void createVipMonthViewByDates(const std::vector<std::string>& dates) = 0;
    // Set a counter to 0.
    virtual void resetCounter(ZVTrendCounter counter) = 0;
    // "暂无数据" for two seconds on the page.
    virtual void showNoData(ZVTrendPage page) = 0;
    // The failure overlay with its retry on the page.
    virtual void getDataFailMsg(const ZVFailure& failure, ZVTrendPage page) = 0;
};
