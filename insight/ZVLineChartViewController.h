#pragma once

#include "foundation/ui/ZVBaseViewController.h"
#include "insight/ChartBottomViewDeledate.h"
#include "insight/KRChartDataSource.h"
#include "insight/ZVTrendStatistics.h"
#include "insight/ZVTrendStatisticsDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "selection/ZVTopBarViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ZVChartBottomView;
class ZVLineChart;
class ZVTopBarView;

namespace kit {
class Button;
class Label;
class RollingCounterView;
class ScrollView;
}  // namespace kit

// The first tab, "效果控": for the city and category of its filter bar, the page views of the last
// 90 days as a horizontally scrolling line chart with two rolling counters (the traffic page), the
// member comparison as a second chart with two counters (the page above), and for product line
// 100001 the pie page of the most viewed categories and regions (the page below). Under each chart
// lies a month strip; a rotate button turns the screen to landscape and back.
//
// W and H are the size of the screen's view when it loads, SW and SH those of the device screen
// in portrait. Main thread only.
class ZVLineChartViewController : public ZVBaseViewController,
                                  public KRChartDataSource,
                                  public kit::ScrollViewDelegate,
                                  public ZVTopBarViewDelegate,
                                  public ChartBottomViewDeledate,
                                  public ZVTrendStatisticsDelegate {
public:
    static constexpr const char* kClassName = "ZVLineChartViewController";
    static constexpr const char* kTitle = "效果控";
    static constexpr const char* kPageName = "page_view_dataTrends";
    static constexpr long kTrafficChartTag = 100;
    static constexpr long kMemberChartTag = 101;
    static constexpr long kPortraitTag = 100;
    static constexpr long kLandscapeTag = 101;

    // What the screen asks of the application shell: hiding the tab bar for landscape, and the
    // analytics page of the visible screen.
    struct Shell {
        std::function<void(bool landscape)> changeOrigen;
        std::function<void(const std::optional<std::string>& page)> setCurrentPage;
    };

    ZVLineChartViewController();
    void setShell(Shell shell) { shell_ = std::move(shell); }

    // One month of a strip: its year and month and the chart dates that fall in it.
    struct MonthEntry {
        int year = 0;
        int month = 0;
        std::vector<std::string> dates;
    };
    // The months from the first date's to the last date's, each with its dates (ascending texts).
    static std::vector<MonthEntry> monthEntries(const std::vector<std::string>& dates);
    // The chart offset a tap on the month shows: S = 13 SW - 100, V the visible width.
    // Nothing when no entry holds the month.
    static std::optional<double> monthOffset(const std::vector<MonthEntry>& entries, int month, double s, double v);
    // The y range of the values (max, min); (0, 0) for none.
    static KRChartRange peakRangeInArray(const std::vector<std::vector<std::string>>& values, bool isCompare);
    // The member counters for the visible part of the member chart: the mean member value A and
    // the member uplift P in per cent.
    static std::pair<long, long> memberCounters(const std::vector<std::vector<std::string>>& series, double offset,
                                                double width);

    // State for the owner's tests and the automation.
    const std::shared_ptr<ZVTrendStatistics>& statistics() const { return statistics_; }
    const std::shared_ptr<kit::ScrollView>& contentView() const { return contentView_; }
    // Everything the screen shows, in the screen's view: the part that turns for landscape.
    const std::shared_ptr<kit::View>& turningView() const { return turningView_; }
    const std::shared_ptr<kit::ScrollView>& showView1() const { return showView1_; }
    const std::shared_ptr<kit::ScrollView>& showView2() const { return showView2_; }
    const std::shared_ptr<ZVLineChart>& lineChart() const { return lineChart_; }
    const std::shared_ptr<ZVLineChart>& lineChartvip() const { return lineChartvip_; }
    const std::shared_ptr<ZVChartBottomView>& chartBottomView() const { return chartBottomView_; }
    const std::shared_ptr<ZVTopBarView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<kit::RollingCounterView>& counter(ZVTrendCounter which) const;
    const std::shared_ptr<kit::Label>& showML() const { return showML_; }
    const std::shared_ptr<kit::Button>& changeOrigenButton() const { return changeOrigen_; }
    const std::shared_ptr<kit::Button>& changeOrigen1Button() const { return changeOrigen1_; }
    const std::vector<std::shared_ptr<kit::Button>>& monthButtons() const { return monthButtons_; }
    const std::vector<std::shared_ptr<kit::Button>>& vipMonthButtons() const { return vipMonthButtons_; }
    int screenOrientation() const { return screenOrientation_; }

    void requestData() { statistics_->requestData(); }
    void changeOrigen(kit::Button& button);
    void changeMonth(kit::Button& button);
    void changeVipMonth(kit::Button& button);
    void didSelectMonth(int month, const std::vector<std::shared_ptr<kit::Button>>& labels);
    void showVipDataInScreen(kit::ScrollView& scroller);
    void redirectLabel(kit::Label& label, kit::RollingCounterView& counter, const std::string& value, std::size_t length);

    // ZVTrendStatisticsDelegate
    void reloadLineViewWithUnitString(const std::string& unit, bool isCompared) override;
    void reloadLinevipViewWithUnitString(const std::string& unit, bool isCompared) override;
    void refreshPieViewData(bool reset) override;
    void createMonthViewByDates(const std::vector<std::string>& dates) override;
    void createVipMonthViewByDates(const std::vector<std::string>& dates) override;
    void resetCounter(ZVTrendCounter counter) override;
    void showNoData(ZVTrendPage page) override;
    void getDataFailMsg(const ZVFailure& failure, ZVTrendPage page) override;

    // KRChartDataSource
    std::vector<std::string>& KRChart_xLableArray(ZVLineChart& chart) override;
    std::vector<std::vector<std::string>>& KRChart_yValueArray(ZVLineChart& chart) override;
    std::optional<std::vector<kit::Color>> KRChart_ColorArray(ZVLineChart& chart) override;
    std::optional<KRChartRange> KRChartChooseRangeInLineChart(ZVLineChart& chart) override;
    std::optional<bool> KRChartShowHorizonLineAtIndex(ZVLineChart& chart, int index) override;
    std::optional<bool> showPoint() override { return true; }
    void KRChartDidSelectedPoint(ZVLineChart& chart, const ZVLinePoint& point) override;

    // ZVTopBarViewDelegate, ScrollViewDelegate, ChartBottomViewDeledate
    void topBarViewTitleClick() override {}
    void topBarViewTitleFilter() override { requestData(); }
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void changePopularCategoryData() override;
    void changePopularRegionData() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    template <class T>
    std::weak_ptr<T> weakAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    void configNavBar();
    // Both counter panels, traffic and member.
    void createShowLabel();
    void createRotateButtons();
    std::shared_ptr<ZVLineChart> makeChart(const kit::Rect& frame, long tag, const std::string& unit, bool compared,
                                           const std::vector<std::string>& display, kit::ScrollView& scroller);
    std::shared_ptr<kit::View> createMonthStrip(const std::vector<std::string>& dates, bool vip);
    void changeMonth(kit::Button& button, const std::vector<MonthEntry>& entries, kit::ScrollView& scroller,
                     const std::vector<std::shared_ptr<kit::Button>>& labels);
    void toLandscape(kit::Button& button);
    void toPortrait(kit::Button& button);
    void putPagesBelowFilterBar();
    std::string memberUnit() const;

    Shell shell_;
    std::shared_ptr<ZVTrendStatistics> statistics_;
    double w_ = 0;
    double h_ = 0;
    int screenOrientation_ = 0;
    std::shared_ptr<kit::View> turningView_;
    std::shared_ptr<kit::ScrollView> contentView_;
    std::shared_ptr<kit::View> contentScrollView1_;
    std::shared_ptr<kit::View> contentScrollView2_;
    std::shared_ptr<ZVChartBottomView> chartBottomView_;
    std::shared_ptr<kit::ScrollView> showView1_;
    std::shared_ptr<kit::ScrollView> showView2_;
    std::shared_ptr<ZVLineChart> lineChart_;
    std::shared_ptr<ZVLineChart> lineChartvip_;
    std::shared_ptr<kit::View> lineLabel_;
    std::shared_ptr<kit::View> viplineLabel_;
    std::shared_ptr<kit::View> disLabelView_;
    std::shared_ptr<kit::View> disVipLabelView_;
    std::shared_ptr<kit::RollingCounterView> showLabelAnimatedViewLeft_;
    std::shared_ptr<kit::RollingCounterView> showLabelAnimatedViewRight_;
    std::shared_ptr<kit::RollingCounterView> showVipLabelAnimatedViewLeft_;
    std::shared_ptr<kit::RollingCounterView> showVipLabelAnimatedViewRight_;
    std::shared_ptr<kit::Label> showML_;
    std::shared_ptr<kit::Label> showVipML_;
    std::shared_ptr<ZVTopBarView> topBarView_;
    std::shared_ptr<kit::Button> changeOrigen_;
    std::shared_ptr<kit::Button> changeOrigen1_;
    std::shared_ptr<kit::View> dateView_;
    std::shared_ptr<kit::View> dateViewVip_;
    std::vector<std::shared_ptr<kit::Button>> monthButtons_;
    std::vector<std::shared_ptr<kit::Button>> vipMonthButtons_;
    std::vector<MonthEntry> sepArray_;
    std::vector<MonthEntry> sepVipArray_;
    std::vector<std::string> averageVipArray_;
};
