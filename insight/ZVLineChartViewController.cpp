/*
 * Builds and drives a trends screen of full-height pages stacked in one paging scroller: member
 * comparison on top, traffic in the middle, and for yellow pages a pie page below. statistics_
 * owns the data; requestData() starts a load, and the results come back through the delegate
 * methods, which replace the charts, reset counters or show a message on the page concerned. A
 * chart pulls its labels, values and range back out of statistics_, with its tag deciding between
 * traffic and member arrays. The traffic counters follow the selected point, while the member
 * counters follow the scroll position. viewDidLoad must have run before requestData() or the data
 * source methods are used, because it creates statistics_.
 */
#include "insight/ZVLineChartViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVFieldConversion.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "insight/ZVChartBottomView.h"
#include "insight/ZVLineChart.h"
#include "insight/ZVValueModel.h"
#include "platform/core/NumberConversion.h"
#include "platform/core/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RollingCounterView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SideMenuViewController.h"
#include "selection/ZVTopBarView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kTrendsCounterColor = "#83A1BF";
constexpr const char* kTrendsSeparatorColor = "#41B6F0";

// Size of the device screen, not of this controller's view. Separators, counter panels and rotate
// buttons take their y from it, while widths and page offsets come from w_ and h_.
kit::Size trendsScreenSize() { return kit::Screen::mainScreen().bounds().size; }

std::string trendsNumberText(double value) {
    return ZVFieldConversion::numberText(kit::Json(value)).value_or("0");
}

}  // namespace

ZVLineChartViewController::ZVLineChartViewController() { setTitle(kTitle); }

// Hands out a reference to the member pointer itself, which is null until createShowLabel has run,
// so callers have to test it. A value outside the enum ends at the right member counter.
const std::shared_ptr<kit::RollingCounterView>& ZVLineChartViewController::counter(ZVTrendCounter which) const {
    switch (which) {
        case ZVTrendCounter::TrafficLeft:
            return showLabelAnimatedViewLeft_;
        case ZVTrendCounter::TrafficRight:
            return showLabelAnimatedViewRight_;
        case ZVTrendCounter::MemberLeft:
            return showVipLabelAnimatedViewLeft_;
        case ZVTrendCounter::MemberRight:
        default:
            return showVipLabelAnimatedViewRight_;
    }
}

void ZVLineChartViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    statistics_ = std::make_shared<ZVTrendStatistics>(param());
    // weakAs goes through shared_from_this, so the controller must already be owned by a
    // shared_ptr here; this could not move to the constructor. The weak pointer also keeps the
    // controller and its statistics_ from owning each other.
    statistics_->setDelegate(weakAs<ZVTrendStatisticsDelegate>());
    statistics_->dateType = ZVTrendStatistics::kDateType;
    auto& root = *view();
    // Measured once, at load. Later portrait layouts, redirectLabel and the member counters keep
    // using these values.
    w_ = root.bounds().size.width;
    h_ = root.bounds().size.height;
    const auto screen = trendsScreenSize();
    const bool yellowPages = statistics_->isYellowPages();
    root.layer().setContents(kit::Image::named("background"));
    root.setBackgroundColor(kit::Color::black());
    // The pages are a screen tall, the view only what the bars leave: the rest, behind the tab
    // bar, must not show below it while the side menu shrinks the screen.
    root.setClipsToBounds(true);
    configNavBar();
    // The screen's content turns as one for landscape, inside the view its container lays out.
    turningView_ = std::make_shared<kit::View>(kit::Rect{0, 0, w_, h_});
    root.addSubview(turningView_);

    contentView_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, w_, h_});
    contentView_->setPagingEnabled(true);
    contentView_->setBounces(false);
    contentView_->setContentSize({w_, (yellowPages ? 3 : 2) * h_});
    // The numbering runs against the position: contentScrollView2_ is the member page at y 0, and
    // contentScrollView1_ is the traffic page one page height further down.
    contentScrollView2_ = std::make_shared<kit::View>(kit::Rect{0, 0, w_, h_});
    contentScrollView1_ = std::make_shared<kit::View>(kit::Rect{0, h_, w_, h_});
    contentView_->addSubview(contentScrollView2_);
    contentView_->addSubview(contentScrollView1_);
    // chartBottomView_ stays null for other product lines, so each use of it outside this block
    // tests the pointer first. The content height above follows the same condition: three pages
    // with it, two without.
    if (yellowPages) {
        chartBottomView_ = std::make_shared<ZVChartBottomView>(kit::Rect{0, 2 * h_, w_, h_});
        chartBottomView_->setBackgroundColor(kit::Color::black());
        chartBottomView_->setDelegate(weakAs<ChartBottomViewDeledate>());
        contentView_->addSubview(chartBottomView_);
    }
    turningView_->addSubview(contentView_);
    // Opens on the traffic page, the second in the stack; without this the member page at offset 0
    // would show first.
    contentView_->setContentOffset({0, h_});

    showView2_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, w_, h_});
    // The chart is 13 view widths long and starts scrolled to its right end: with w_ = 375 the
    // content is 4875 wide and the offset 4500, which leaves exactly the last screenful visible.
    showView2_->setContentSize({13 * w_, h_});
    showView2_->setContentOffset({12 * w_, 0});
    contentScrollView1_->addSubview(showView2_);
    // Height and separator position belong together. On a screen 667 high the chart is 330 high
    // and runs from y 50 to 380, and the separator below covers 378 to 380. Changing 337 means
    // changing 289 as well.
    lineChart_ = makeChart({0, 50, 13 * w_, screen.height - 337}, kTrafficChartTag, ZVTrendStatistics::kUnitPeople,
                           false, {}, *showView2_);
    lineLabel_ = std::make_shared<kit::View>(kit::Rect{0, screen.height - 289, w_, 2});
    lineLabel_->setBackgroundColor(ZV::colorWithHexString(kTrendsSeparatorColor));
    contentScrollView1_->addSubview(lineLabel_);

    // Yellow pages get 13 screens of member data, other product lines two. The start offset is one
    // screen less than the width in both cases, so the right end shows first.
    const double memberWidth = (yellowPages ? 13 : 2) * w_;
    showView1_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, w_, h_});
    showView1_->setContentSize({memberWidth, h_});
    showView1_->setContentOffset({yellowPages ? 12 * w_ : w_, 0});
    // Only the member scroller reports its scrolling, because only the member counters depend on
    // which part of the chart is visible. The delegate is set after the initial offset, so that
    // first jump does not reach scrollViewDidScroll.
    showView1_->setDelegate(weakAs<kit::ScrollViewDelegate>());
    contentScrollView2_->addSubview(showView1_);
    lineChartvip_ = makeChart({0, 50, memberWidth, h_ - 293}, kMemberChartTag, ZVTrendStatistics::kUnitPeople, false,
                              {}, *showView1_);
    viplineLabel_ = std::make_shared<kit::View>(kit::Rect{0, screen.height - 289, w_, 2});
    viplineLabel_->setBackgroundColor(ZV::colorWithHexString(kTrendsSeparatorColor));
    contentScrollView2_->addSubview(viplineLabel_);

    topBarView_ = ZVTopBarView::init();
    topBarView_->setDelegate(weakAs<ZVTopBarViewDelegate>());
    topBarView_->setTopBarAlignment(1);
    topBarView_->setHideDate(true);
    if (yellowPages) {
        topBarView_->setCateDepth(1);
        topBarView_->setCityDepth(1);
    } else {
        topBarView_->setCityDepth(0);
        topBarView_->setCateDepth(2);
    }
    topBarView_->setFrame({0, 0, w_, 50});
    // Added after contentView_ so that it lies above the pages, which also begin at y 0. The
    // charts start at y 50 to leave room for its height.
    turningView_->addSubview(topBarView_);

    // Comes after the scrollers, since the reload methods need them to place a chart. The counters
    // do not exist yet at this point, which is why resetCounter checks for null.
    requestData();
    createShowLabel();
    createRotateButtons();
}

// Redraws the pie page at each appearance and opens the analytics page that viewWillDisappear
// closes. Both calls must pass the same kPageName to stay paired. The shell callback is optional,
// so an unset one is skipped.
void ZVLineChartViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    if (chartBottomView_) chartBottomView_->reloadData();
    if (shell_.setCurrentPage) shell_.setCurrentPage(std::string(kPageName));
    ZVAnalytics::beginPage(kPageName);
}

void ZVLineChartViewController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    ZVAnalytics::endPage(kPageName);
}

void ZVLineChartViewController::configNavBar() {
    if (!navigationController()) return;
    configTabNavigationBar();
}

// Builds one counter panel on each page, so both pages and statistics_ must exist. The right-hand
// captions are kept in showML_ and showVipML_ because redirectLabel moves them later; the
// left-hand ones stay where they are and belong to the view tree alone.
void ZVLineChartViewController::createShowLabel() {
    const auto screen = trendsScreenSize();
    const bool yellowPages = statistics_->isYellowPages();
    disLabelView_ = std::make_shared<kit::View>(kit::Rect{0, screen.height - 244, w_, 120});
    contentScrollView1_->addSubview(disLabelView_);
    auto makeCounter = [](const kit::Rect& frame, kit::TextAlignment alignment) {
        auto counter = std::make_shared<kit::RollingCounterView>(frame);
        counter->setValue(0);
        // Falls back to the system font at the same size when the named font cannot be found.
        counter->setFont(kit::Font::named("DINCond-Light", 48).value_or(kit::Font::systemFont(48)));
        counter->setTextColor(ZV::colorWithHexString(kTrendsCounterColor));
        counter->setAlignment(alignment);
        counter->startRolling();
        return counter;
    };
    auto makeCaption = [](const kit::Rect& frame, const char* text, kit::TextAlignment alignment) {
        auto caption = std::make_shared<kit::Label>(frame);
        caption->setFont(kit::Font::systemFont(12));
        caption->setTextColor(ZV::colorWithHexString(kTrendsCounterColor));
        caption->setTextAlignment(alignment);
        caption->setText(text);
        return caption;
    };
    showLabelAnimatedViewLeft_ = makeCounter({0, 30, w_ / 2, 70}, kit::TextAlignment::Left);
    showLabelAnimatedViewRight_ = makeCounter({w_ / 2, 30, w_ / 2, 70}, kit::TextAlignment::Right);
    disLabelView_->addSubview(showLabelAnimatedViewLeft_);
    disLabelView_->addSubview(showLabelAnimatedViewRight_);
    disLabelView_->addSubview(makeCaption({15, 75, w_ / 2, 30}, yellowPages ? "PC端访问量" : "活跃简历量",
                                          kit::TextAlignment::Left));
    // Starting 15 points left of the middle at half the width puts the right edge 15 points inside
    // the view, mirroring the left caption: with w_ = 375 it spans 172.5 to 360.
    showML_ = makeCaption({w_ / 2 - 15, 75, w_ / 2, 30}, yellowPages ? "移动端访问量" : "简历投递量",
                          kit::TextAlignment::Right);
    disLabelView_->addSubview(showML_);

    disVipLabelView_ = std::make_shared<kit::View>(kit::Rect{0, screen.height - 244, w_, 120});
    contentScrollView2_->addSubview(disVipLabelView_);
    showVipLabelAnimatedViewLeft_ = makeCounter({0, 30, w_ / 2, 70}, kit::TextAlignment::Left);
    // This counter shows the uplift from memberCounters, a percentage; the one on its right shows
    // a plain mean.
    showVipLabelAnimatedViewLeft_->setShowsPercentSign(true);
    showVipLabelAnimatedViewRight_ = makeCounter({w_ / 2, 30, w_ / 2, 70}, kit::TextAlignment::Right);
    disVipLabelView_->addSubview(showVipLabelAnimatedViewLeft_);
    disVipLabelView_->addSubview(showVipLabelAnimatedViewRight_);
    disVipLabelView_->addSubview(makeCaption({15, 75, w_ / 2, 30}, "该类别会员效果提升", kit::TextAlignment::Left));
    showVipML_ = makeCaption({w_ / 2 - 15, 75, w_ / 2, 30},
                             yellowPages ? "会员用户平均每天访问量" : "会员用户平均每周访问量", kit::TextAlignment::Right);
    disVipLabelView_->addSubview(showVipML_);
}

void ZVLineChartViewController::createRotateButtons() {
    const auto screen = trendsScreenSize();
    auto make = [&](kit::View& page, double height) {
        // Ends 10 points from the right edge. With a height of 31 its bottom lies at screen.height
        // - 292, three points above the separator.
        auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                                    kit::Rect{w_ - 40, screen.height - 323, 30, height});
        // kPortraitTag and kTrafficChartTag are both 100. The value means an orientation on a
        // button and a data set on a chart, so the two must not be compared with each other.
        button->setTag(kPortraitTag);
        button->setBackgroundImage(kit::Image::named("chart-Landscpe"), kit::ControlState::Normal);
        // The controller owns the button and the button owns its handler, so a strong capture
        // would close a cycle and keep all three alive.
        const std::weak_ptr<kit::ViewController> weak = weak_from_this();
        button->addTarget(
            [weak](kit::Control& sender) {
                const auto self = std::static_pointer_cast<ZVLineChartViewController>(weak.lock());
                if (self) self->changeOrigen(static_cast<kit::Button&>(sender));
            },
            kit::ControlEvents::TouchUpInside);
        page.addSubview(button);
        return button;
    };
    changeOrigen_ = make(*contentScrollView1_, 31);
    changeOrigen1_ = make(*contentScrollView2_, 31);
    // The rotate buttons lie over the charts' bottom right corners: the value bubbles keep clear.
    if (lineChart_) lineChart_->setBubbleObstacle(changeOrigen_);
    if (lineChartvip_) lineChartvip_->setBubbleObstacle(changeOrigen1_);
}

std::shared_ptr<ZVLineChart> ZVLineChartViewController::makeChart(const kit::Rect& frame, long tag,
                                                                  const std::string& unit, bool compared,
                                                                  const std::vector<std::string>& display,
                                                                  kit::ScrollView& scroller) {
    auto chart = ZVLineChart::initwithKRChartDataFrame(frame, weakAs<KRChartDataSource>());
    chart->setIsCompared(compared);
    // Has to be set before the chart asks for data, because the data source methods choose their
    // arrays by this tag.
    chart->setTag(tag);
    chart->setUnitString(unit);
    chart->setXDisLabels(display);
    // The rotate buttons are still null when viewDidLoad builds the first charts, and
    // createRotateButtons supplies them afterwards. Charts rebuilt on a reload get their button
    // here.
    chart->setBubbleObstacle(tag == kTrafficChartTag ? changeOrigen_ : changeOrigen1_);
    chart->showInView(scroller);
    return chart;
}

void ZVLineChartViewController::putPagesBelowFilterBar() {
    // Leaves the pages alone and raises the filter bar above its siblings in turningView_.
    if (topBarView_) turningView_->bringSubviewToFront(topBarView_.get());
}

std::string ZVLineChartViewController::memberUnit() const {
    return statistics_->isYellowPages() ? ZVTrendStatistics::kUnitPeople : ZVTrendStatistics::kUnitItems;
}

// --- Charts ------------------------------------------------------------------------------------------

void ZVLineChartViewController::reloadLineViewWithUnitString(const std::string& unit, bool) {
    // Without the scroller there is nowhere to put a chart, so a call before viewDidLoad has built
    // the page does nothing.
    if (!showView2_) return;
    const auto screen = trendsScreenSize();
    // Each reload makes a new chart instead of updating the old one, which has to leave the
    // scroller first or both would be drawn on top of each other.
    if (lineChart_) lineChart_->removeFromSuperview();
    // In landscape the portrait screen width becomes the visible height: with 375 the chart is 320
    // high, from y 15 to 335, leaving 40 points below it.
    const kit::Rect frame = screenOrientation_ == 1 ? kit::Rect{0, 15, 13 * screen.width, screen.width - 55}
                                                    : kit::Rect{0, 50, 13 * w_, screen.height - 337};
    lineChart_ = makeChart(frame, kTrafficChartTag, unit, false, statistics_->xDisTitileArray, *showView2_);
    putPagesBelowFilterBar();
}

void ZVLineChartViewController::reloadLinevipViewWithUnitString(const std::string& unit, bool) {
    if (!showView1_) return;
    const auto screen = trendsScreenSize();
    if (lineChartvip_) lineChartvip_->removeFromSuperview();
    // One visible width in the current orientation; the chart is 13 or 2 of these, as in
    // viewDidLoad.
    const double unitWidth = screenOrientation_ == 1 ? screen.width : w_;
    const double width = (statistics_->isYellowPages() ? 13 : 2) * unitWidth;
    const kit::Rect frame = screenOrientation_ == 1 ? kit::Rect{0, 15, width, screen.width - 55}
                                                    : kit::Rect{0, 50, width, screen.height - 337};
    lineChartvip_ = makeChart(frame, kMemberChartTag, unit, true, statistics_->xDisTitileArrayvip, *showView1_);
    putPagesBelowFilterBar();
    // New data arrives without a scroll event, so the counters are recomputed here; otherwise they
    // would show the previous data until the next scroll.
    showVipDataInScreen(*showView1_);
}

void ZVLineChartViewController::refreshPieViewData(bool reset) {
    if (!chartBottomView_) return;
    // With reset the lists are copied from statistics_; without it the view keeps the lists it has
    // and is only evaluated and redrawn again.
    if (reset) {
        chartBottomView_->popularTypeData = statistics_->piePopularTypeData;
        chartBottomView_->popularRegionData = statistics_->piePopularRegionData;
    }
    // The type list decides first. With both lists present the switch button is offered, with
    // types alone it is hidden and popularData is set to 1, and without types the no-data message
    // appears whatever the region list holds.
    if (!chartBottomView_->popularTypeData.empty()) {
        if (!chartBottomView_->popularRegionData.empty()) {
            chartBottomView_->isShowChangeDataBtn = true;
        } else {
            chartBottomView_->popularData = 1;
            chartBottomView_->isShowChangeDataBtn = false;
        }
    } else {
        ZVFailureIndicator::showAddedToView(*chartBottomView_, ZVFailure(std::string("暂无该热门数据")));
    }
    chartBottomView_->reloadData();
}

void ZVLineChartViewController::resetCounter(ZVTrendCounter which) {
    if (const auto& view = counter(which)) view->setValue(0);
}

void ZVLineChartViewController::showNoData(ZVTrendPage page) {
    auto& host = page == ZVTrendPage::Traffic ? contentScrollView1_ : contentScrollView2_;
    if (host) ZVFailureIndicator::showAddedToView(*host, ZVFailure(std::string("暂无数据")));
}

void ZVLineChartViewController::getDataFailMsg(const ZVFailure& failure, ZVTrendPage page) {
    auto& host = page == ZVTrendPage::Traffic ? contentScrollView1_ : contentScrollView2_;
    if (!host) return;
    // The retry handler may outlive the screen, so it holds the controller weakly and does nothing
    // once that is gone. A retry runs the same requestData() as a change in the filter bar.
    const std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ZVFailureIndicator::showAddedToView(*host, failure, 4, [weak](kit::Button&) {
        if (const auto self = std::static_pointer_cast<ZVLineChartViewController>(weak.lock())) self->requestData();
    });
}

// --- The charts' data source -------------------------------------------------------------------------

std::vector<std::string>& ZVLineChartViewController::KRChart_xLableArray(ZVLineChart& chart) {
    // Returns the array inside statistics_ and not a copy, so a change made through the reference
    // changes the shared data. Any tag other than the traffic one selects the member arrays.
    return chart.tag() == kTrafficChartTag ? statistics_->xTitileArray : statistics_->xTitileArrayvip;
}

std::vector<std::vector<std::string>>& ZVLineChartViewController::KRChart_yValueArray(ZVLineChart& chart) {
    return chart.tag() == kTrafficChartTag ? statistics_->yValueArrays : statistics_->yValueArraysvip;
}

std::optional<std::vector<kit::Color>> ZVLineChartViewController::KRChart_ColorArray(ZVLineChart&) {
    return std::vector<kit::Color>{ZV::colorWithHexString("#44c0FE"), ZV::colorWithHexString("#E210E5")};
}

std::optional<KRChartRange> ZVLineChartViewController::KRChartChooseRangeInLineChart(ZVLineChart& chart) {
    // Traffic values are read as whole numbers and member values as decimals, which the flag
    // passes on to peakRangeInArray.
    return chart.tag() == kTrafficChartTag ? peakRangeInArray(statistics_->yValueArrays, false)
                                           : peakRangeInArray(statistics_->yValueArraysvip, true);
}

std::optional<bool> ZVLineChartViewController::KRChartShowHorizonLineAtIndex(ZVLineChart&, int) { return true; }

void ZVLineChartViewController::KRChartDidSelectedPoint(ZVLineChart& chart, const ZVLinePoint& point) {
    // Characters 5 and 6 hold the month, so YYYY-03-15 gives 3. A text shorter than 7 characters
    // gives 0.
    const int month = point.dateString.size() >= 7 ? kit::intValue(point.dateString.substr(5, 2)) : 0;
    if (chart.tag() == kTrafficChartTag) {
        if (statistics_->isYellowPages()) {
            redirectLabel(*showML_, *showLabelAnimatedViewRight_, trendsNumberText(point.mobileString), 3);
            // The point carries the total and the mobile share, and the left counter shows the
            // difference: a total of 120 with 45 mobile gives 75 on the left and 45 on the right.
            const auto total = kit::saturatingCast<std::int64_t>(point.valueString);
            const auto mobile = kit::saturatingCast<std::int64_t>(point.mobileString);
            showLabelAnimatedViewLeft_->setValue(static_cast<long>(total - mobile));
            showLabelAnimatedViewRight_->setValue(static_cast<long>(mobile));
        } else {
            // The two counters come from separate lists, each searched by date up to its first
            // match. When a list has no row for the date, its counter keeps the value it had.
            for (const auto& row : statistics_->activeResumeData) {
                if (row->rptDate != point.dateString) continue;
                showLabelAnimatedViewLeft_->setValue(static_cast<long>(kit::integerValue(row->resumeNum)));
                break;
            }
            for (const auto& row : statistics_->deliveryResumeData) {
                if (row->rptDate != point.dateString) continue;
                redirectLabel(*showML_, *showLabelAnimatedViewRight_, row->resumeNum, 3);
                showLabelAnimatedViewRight_->setValue(static_cast<long>(kit::integerValue(row->resumeNum)));
                break;
            }
        }
        showLabelAnimatedViewLeft_->startRolling();
        showLabelAnimatedViewRight_->startRolling();
        didSelectMonth(month, monthButtons_);
    } else {
        // The member counters are left alone here, since they show means over the visible part and
        // not the selected point.
        didSelectMonth(month, vipMonthButtons_);
    }
    if (screenOrientation_ == 1) {
        contentScrollView1_->bringSubviewToFront(changeOrigen_.get());
        contentScrollView2_->bringSubviewToFront(changeOrigen1_.get());
    }
}

void ZVLineChartViewController::redirectLabel(kit::Label& label, kit::RollingCounterView& counter,
                                              const std::string& value, std::size_t length) {
    // Places caption and counter by the length of the number, at about 20 points a character. With
    // w_ = 375 and a limit of 3, "12345" is long: the counter is right-aligned in the right half
    // and the caption starts at 375 - 100 - 15 = 260. A short number such as "42" starts at w_ -
    // 103 = 272, left-aligned, under a right-aligned caption. Callers pass 3 for traffic and 6 for
    // members, and 6 moves the start to w_ - 165.
    const std::size_t characters = kit::utf16Length(value);
    if (characters > length) {
        label.setFrame({w_ - 20.0 * static_cast<double>(characters) - 15, 75, w_ / 2, 30});
        label.setTextAlignment(kit::TextAlignment::Left);
        counter.setFrame({w_ / 2, 30, w_ / 2, 70});
        counter.setAlignment(kit::TextAlignment::Right);
    } else {
        label.setFrame({w_ / 2 - 15, 75, w_ / 2, 30});
        label.setTextAlignment(kit::TextAlignment::Right);
        counter.setFrame({length == 6 ? w_ - 165 : w_ - 103, 30, w_ / 2, 70});
        counter.setAlignment(kit::TextAlignment::Left);
    }
}

void ZVLineChartViewController::scrollViewDidScroll(kit::ScrollView& scrollView) {
    if (&scrollView == showView1_.get()) showVipDataInScreen(scrollView);
}

void ZVLineChartViewController::showVipDataInScreen(kit::ScrollView& scroller) {
    const auto& series = statistics_->yValueArraysvip;
    // Both series are needed, regular values at index 0 and member values at index 1. With fewer
    // the counters keep what they show.
    if (series.size() < 2) return;
    const auto [average, uplift] = memberCounters(series, scroller.contentOffset().x, w_);
    redirectLabel(*showVipML_, *showVipLabelAnimatedViewRight_, std::to_string(average), 6);
    showVipLabelAnimatedViewRight_->setValue(average);
    showVipLabelAnimatedViewLeft_->setValue(uplift);
    showVipLabelAnimatedViewRight_->startRolling();
    showVipLabelAnimatedViewLeft_->startRolling();
}

std::pair<long, long> ZVLineChartViewController::memberCounters(const std::vector<std::vector<std::string>>& series,
                                                                double offset, double width) {
    if (series.size() < 2) return {0, 0};
    double members = 0;
    double regulars = 0;
    std::size_t visible = 0;
    for (std::size_t i = 0; i < series[1].size(); ++i) {
        // Rebuilds the x of point i: the first lies at 100 and 90 steps fill the rest of 13
        // widths. With width 375 a step is about 53.06, so at offset 4500 points 83 (about 4504)
        // to 89 (about 4822) are in view. A change in the chart's point spacing has to be repeated
        // here.
        const float x = 100.0f + (static_cast<float>(i) / 90.0f) * static_cast<float>(13 * width - 100);
        if (!(offset < x && x < offset + width)) continue;
        members += kit::doubleValue(series[1][i]);
        // A regular series shorter than the member series counts as 0 for the missing points,
        // which still enter the mean through visible.
        regulars += i < series[0].size() ? kit::doubleValue(series[0][i]) : 0;
        ++visible;
    }
    if (visible == 0) return {0, 0};  // no point in view: no mean to take
    const auto average = kit::saturatingCast<long>(members / static_cast<double>(visible));
    const double regular = regulars / static_cast<double>(visible);
    const auto regularPart = std::trunc(regular);
    // The difference uses the truncated regular mean but is divided by the exact one: a member
    // mean of 7 and a regular mean of 2.5 give (7 - 2) / 2.5 * 100 = 200. A regular mean of 0
    // yields 0 instead of a division by zero.
    const long uplift = regular == 0 ? 0 : kit::saturatingCast<long>((static_cast<double>(average) - regularPart) / regular * 100);
    return {average, uplift};
}

KRChartRange ZVLineChartViewController::peakRangeInArray(const std::vector<std::vector<std::string>>& values,
                                                         bool isCompare) {
    bool any = false;
    // Starting from the infinities lets the first value replace both bounds, whatever its sign. If
    // no value is found they must not reach the caller, hence the any flag.
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    for (const auto& series : values) {
        for (const auto& text : series) {
            const double value = isCompare ? kit::doubleValue(text) : static_cast<double>(kit::integerValue(text));
            largest = std::max(largest, value);
            smallest = std::min(smallest, value);
            any = true;
        }
    }
    if (!any) return {0, 0};
    if (!isCompare) {
        return {static_cast<double>(ZVValueModel::ceil(kit::saturatingCast<std::int64_t>(largest))),
                static_cast<double>(ZVValueModel::floor(kit::saturatingCast<std::int64_t>(smallest)))};
    }
    // A wide spread gets whole-number bounds with a margin: values from 3.4 to 12.7 give (13, 2).
    // A lower bound that would fall below 1 becomes 0, so a smallest value of 1.9 gives 0.
    if (largest - smallest > 5) {
        const double low = std::trunc(smallest);
        return {std::trunc(largest) + 1, low < 2 ? 0 : low - 1};
    }
    // A narrow spread is rounded to tenths and widened by 0.1 on both sides: 1.26 to 2.34 gives
    // (2.4, 1.2). The margin also keeps the range from collapsing when all values are equal, as 2
    // and 2 give (2.1, 1.9).
    const double high = std::round(largest * 10) / 10 + 0.1;
    const double low = std::round(smallest * 10) / 10 - 0.1;
    return {high, low > 0 ? low : 0};
}

void ZVLineChartViewController::changePopularCategoryData() {
    ZVAnalytics::doEvent(std::string("btn_click_dataTrends_hotType"));
    // Passing false keeps the lists already in the pie view, so switching needs no new request;
    // changePopularRegionData does the same and differs only in the event it reports.
    refreshPieViewData(false);
}

void ZVLineChartViewController::changePopularRegionData() {
    ZVAnalytics::doEvent(std::string("btn_click_dataTrends_hotZone"));
    refreshPieViewData(false);
}
