// ZVLineChartViewController: the month strips under the charts and the switch to landscape and back.

#include "insight/ZVLineChartViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/UIColor+ZV.h"
#include "insight/ZVLineChart.h"
#include "platform/core/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RollingCounterView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "selection/ZVTopBarView.h"

#include <algorithm>
#include <numbers>

namespace {

// The status bar turns and hides with the screen; without an application (a screen on its own in
// a window) there is none.
void trendsStatusBar(kit::InterfaceOrientation orientation, bool hidden) {
    if (!kit::Application::exists()) return;
    auto& application = kit::Application::sharedApplication();
    application.setStatusBarOrientation(orientation);
    application.setStatusBarHidden(hidden);
}

constexpr const char* kMonthTitleColor = "#224150";
constexpr const char* kMonthSelectedColor = "#3E7793";

// Year and month of a "yyyy-MM-dd" text; nothing for anything shorter.
std::optional<std::pair<int, int>> monthOfDate(const std::string& date) {
    if (date.size() < 7) return std::nullopt;
    return std::pair{kit::intValue(date.substr(0, 4)), kit::intValue(date.substr(5, 2))};
}

}  // namespace

// Only the first and last date set the range, so the list must be in ascending order. An empty
// list, an end too short to hold a month, a range that runs backwards or one of more than 1200
// months gives no entries.
std::vector<ZVLineChartViewController::MonthEntry> ZVLineChartViewController::monthEntries(
    const std::vector<std::string>& dates) {
    std::vector<MonthEntry> entries;
    if (dates.empty()) return entries;
    const auto first = monthOfDate(dates.front());
    const auto last = monthOfDate(dates.back());
    if (!first || !last) return entries;
    // Both end months count, hence the + 1: 2023-11 to 2024-02 gives 12 + 2 - 11 + 1 = 4 entries.
    const int count = (last->first - first->first) * 12 + last->second - first->second + 1;
    if (count <= 0 || count > 1200) return entries;
    for (int i = 0; i < count; ++i) {
        // index counts months from January of the first year, so the year carries over by itself:
        // from 2023-11, i = 2 gives 12, which is year 2023 + 1 and month 1.
        const int index = first->second - 1 + i;
        entries.push_back({first->first + index / 12, index % 12 + 1, {}});
    }
    // Each date goes to the entry of its own month, so a month without dates keeps its place.
    for (const auto& date : dates) {
        const auto month = monthOfDate(date);
        if (!month) continue;
        const int index = (month->first - first->first) * 12 + month->second - first->second;
        if (index >= 0 && index < count) entries[static_cast<std::size_t>(index)].dates.push_back(date);
    }
    return entries;
}

// Finds the scroll position that brings the end of a month near the right edge. s is the width
// that stands for 90 dates and v the visible width; counted holds the dates up to and including
// the month, so its end lies at s * counted / 90. If two entries share a month number the earlier
// one is used; an unknown month gives nothing.
std::optional<double> ZVLineChartViewController::monthOffset(const std::vector<MonthEntry>& entries, int month,
                                                              double s, double v) {
    const auto span = static_cast<float>(s);
    const auto visible = static_cast<float>(std::trunc(v));
    std::size_t counted = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        counted += entries[i].dates.size();
        if (entries[i].month != month) continue;
        const float share = static_cast<float>(counted) / 90.0f;
        float x = 0;
        if (i + 1 == entries.size()) {
            // The last month is shown to its very end: with s = 4775, v = 375 and 90 dates, x =
            // 4775 - 375 + 100 = 4500, the position toPortrait sets as 12 * 375.
            x = span * share - visible + 100;
        } else if (i != 0 || entries[i].dates.size() >= 8) {
            // An earlier month stops half a date's width short, as span / 180 is half of span /
            // 90: with s = 4775, v = 375 and 40 dates counted, x is about 1820.7. A first month
            // with fewer than 8 dates skips this and stays at 0.
            x = span * share - span / 180.0f - visible + 100;
        }
        // Early months can come out negative on a wide view: 10 dates with s = 4775 and v = 667
        // give about -63, which becomes the left end.
        return x < 0 ? 0.0 : static_cast<double>(x);
    }
    return std::nullopt;
}

void ZVLineChartViewController::createMonthViewByDates(const std::vector<std::string>& dates) {
    dateView_ = createMonthStrip(dates, false);
}

void ZVLineChartViewController::createVipMonthViewByDates(const std::vector<std::string>& dates) {
    dateViewVip_ = createMonthStrip(dates, true);
}

// Replaces the earlier strip of the page. The entries and buttons are refilled along with the view
// because later taps look up the month in them; the callers store the returned strip.
std::shared_ptr<kit::View> ZVLineChartViewController::createMonthStrip(const std::vector<std::string>& dates,
                                                                       bool vip) {
    auto& old = vip ? dateViewVip_ : dateView_;
    auto& buttons = vip ? vipMonthButtons_ : monthButtons_;
    auto& entries = vip ? sepVipArray_ : sepArray_;
    auto& page = vip ? contentScrollView2_ : contentScrollView1_;
    if (!page) return nullptr;
    if (old) old->removeFromSuperview();
    buttons.clear();
    entries = monthEntries(dates);

    // In landscape the content is turned, so the screen's height serves as the width and its width
    // as the height: on a 375 by 667 screen the strip is 667 wide and starts at y = 335.
    const auto screen = kit::Screen::mainScreen().bounds().size;
    // Both strips lie right above their page's counter panel: placed from the view's height at
    // load, the member strip would lie over the panel's captions and take their taps.
    const kit::Rect frame = screenOrientation_ == 1 ? kit::Rect{0, screen.width - 40, screen.height, 40}
                                                    : kit::Rect{0, screen.height - 287, w_, 43};
    auto strip = std::make_shared<kit::View>(frame);
    auto line = std::make_shared<kit::View>(kit::Rect{0, frame.size.height - 2, frame.size.width, 1});
    line->setBackgroundColor(ZV::colorWithHexString(kMonthTitleColor));
    strip->addSubview(line);
    // The months share the width evenly, 93.75 points each for four months on 375. An empty list
    // must not reach the division.
    const double width = entries.empty() ? 0 : frame.size.width / static_cast<double>(entries.size());
    // The controller keeps the buttons in its lists, so a strong pointer to it in their handlers
    // would close a cycle and neither would be freed.
    const std::weak_ptr<kit::ViewController> weak = weak_from_this();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                                    kit::Rect{width * static_cast<double>(i), 0, width, frame.size.height});
        button->setTitle(kit::format("%d-%ld", entries[i].year, static_cast<long>(entries[i].month)),
                         kit::ControlState::Normal);
        button->setTitleColor(ZV::colorWithHexString(kMonthTitleColor), kit::ControlState::Normal);
        button->titleLabel().setFont(kit::Font::systemFont(14));
        // The tag carries the month number: changeMonth finds the entry by it and didSelectMonth
        // the button to colour.
        button->setTag(entries[i].month);
        button->addTarget(
            [weak, vip](kit::Control& sender) {
                const auto self = std::static_pointer_cast<ZVLineChartViewController>(weak.lock());
                if (!self) return;
                auto& tapped = static_cast<kit::Button&>(sender);
                vip ? self->changeVipMonth(tapped) : self->changeMonth(tapped);
            },
            kit::ControlEvents::TouchUpInside);
        strip->addSubview(button);
        buttons.push_back(button);
    }
    page->addSubview(strip);
    // The strip was just added on top, and in landscape it overlaps the rotate button: at width
    // 375 the button spans y 310 to 340 and the strip starts at 335. Without this step the strip
    // would cover the button's lower edge.
    if (const auto& rotate = vip ? changeOrigen1_ : changeOrigen_) page->bringSubviewToFront(rotate.get());
    return strip;
}

void ZVLineChartViewController::changeMonth(kit::Button& button) {
    // The numbers cross over: this strip sits in contentScrollView1_ but moves the chart in
    // showView2_, while the member strip sits in contentScrollView2_ and moves showView1_. Both
    // scroll views must exist before a month is tapped.
    changeMonth(button, sepArray_, *showView2_, monthButtons_);
}

void ZVLineChartViewController::changeVipMonth(kit::Button& button) {
    changeMonth(button, sepVipArray_, *showView1_, vipMonthButtons_);
}

void ZVLineChartViewController::changeMonth(kit::Button& button, const std::vector<MonthEntry>& entries,
                                            kit::ScrollView& scroller,
                                            const std::vector<std::shared_ptr<kit::Button>>& labels) {
    const auto screen = kit::Screen::mainScreen().bounds().size;
    // Thirteen screen widths less 100 points, 4775 at width 375. The portrait width is used in
    // both orientations because the traffic chart's content stays 13 * sw wide when the screen
    // turns.
    const double span = 13 * screen.width - 100;
    const double visible = screenOrientation_ == 1 ? screen.height : screen.width;
    const int month = static_cast<int>(button.tag());
    if (const auto x = monthOffset(entries, month, span, visible)) scroller.setContentOffset({*x, 0}, true);
    didSelectMonth(month, labels);
}

void ZVLineChartViewController::didSelectMonth(int month, const std::vector<std::shared_ptr<kit::Button>>& labels) {
    // Every button is coloured again, so the earlier choice goes back to the plain colour without
    // having to be remembered.
    for (const auto& label : labels) {
        const bool chosen = label->tag() == month;
        label->setTitleColor(ZV::colorWithHexString(chosen ? kMonthSelectedColor : kMonthTitleColor),
                             kit::ControlState::Normal);
    }
}

// --- Landscape -----------------------------------------------------------------------------------------

void ZVLineChartViewController::changeOrigen(kit::Button& button) {
    // Both rotate buttons turn the screen the same way, whichever page the salesperson is on.
    (void)button;
    // screenOrientation_ is 0 in portrait and 1 in landscape, and it alone picks the direction;
    // the buttons' tags are not consulted.
    screenOrientation_ == 0 ? toLandscape(*changeOrigen_) : toPortrait(*changeOrigen_);
}

void ZVLineChartViewController::toLandscape(kit::Button&) {
    const auto screen = kit::Screen::mainScreen().bounds().size;
    const double sw = screen.width;
    const double sh = screen.height;
    trendsStatusBar(kit::InterfaceOrientation::LandscapeRight, true);
    ZVAnalytics::doEvent(std::string("btn_click_dataTrends_landScape"));
    screenOrientation_ = 1;
    disVipLabelView_->setHidden(true);
    lineLabel_->setHidden(true);
    viplineLabel_->setHidden(true);
    for (const auto& strip : {dateView_, dateViewVip_}) {
        if (strip) strip->setFrame({0, sw - 40, sh, 40});
    }
    changeOrigen_->setFrame({sh - 101, sw - 65, 30, 30});
    changeOrigen1_->setFrame({sh - 101, sw - 65, 30, 31});
    for (const auto& button : {changeOrigen_, changeOrigen1_}) {
        button->setBackgroundImage(kit::Image::named("chart-Portrait"), kit::ControlState::Normal);
    }
    if (shell_.changeOrigen) shell_.changeOrigen(true);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);

    // The content turns a quarter about the middle of the screen, its long side across, once the
    // bars have gone and the containers have laid the screen out anew.
    if (const auto navigation = navigationController()) navigation->view()->layoutIfNeeded();
    view()->layoutIfNeeded();
    const kit::Point middle = view()->convertPointFromView({sw / 2, sh / 2}, nullptr);
    turningView_->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 2));
    // Bounds and centre are set in place of a frame because they describe the view before its
    // rotation: 667 by 375 turned a quarter covers a 375 by 667 screen.
    turningView_->setBounds({0, 0, sh, sw});
    turningView_->setCenter(middle);
    topBarView_->setHidden(true);

    // The page in view must be read before the page height changes from sh to sw. The member page
    // lies at offset 0 and the traffic page one page down, so at 375 by 667 the traffic offset
    // goes from 667 to 375.
    const bool trafficInView = contentView_->contentOffset().y != 0;
    contentView_->setFrame({0, 0, sh, sw});
    contentView_->setContentSize({sh, 2 * sw});
    contentView_->setContentOffset({0, trafficInView ? sw : 0});
    contentScrollView2_->setFrame({0, 0, sh, sw});
    contentScrollView1_->setFrame({0, sw, sh, sw});
    showView1_->setFrame({0, 0, sh, sw});
    showView2_->setFrame({0, 0, sh, sw});
    showView2_->setContentSize({13 * sw, sw});
    reloadLineViewWithUnitString(ZVTrendStatistics::kUnitPeople, false);
    showView1_->setContentSize({(statistics_->isYellowPages() ? 13 : 2) * sw, sw});
    reloadLinevipViewWithUnitString(memberUnit(), true);
    // The wider view keeps the charts' newest end in view.
    for (const auto& scroller : {showView1_, showView2_}) {
        // At 375 by 667 the traffic chart can scroll to 4875 - 667 = 4208, so the portrait offset
        // 4500 is cut to that. The limit of 0 covers content narrower than the view, such as 750
        // points on a screen 812 high.
        const double end = std::max(0.0, scroller->contentSize().width - sh);
        scroller->setContentOffset({std::min(scroller->contentOffset().x, end), 0});
    }
    changeOrigen_->setTag(kLandscapeTag);
    changeOrigen1_->setTag(kLandscapeTag);
}

void ZVLineChartViewController::toPortrait(kit::Button&) {
    const auto screen = kit::Screen::mainScreen().bounds().size;
    const double sw = screen.width;
    const double sh = screen.height;
    const bool yellowPages = statistics_->isYellowPages();
    ZVAnalytics::doEvent(std::string("btn_click_dataTrends_portrait"));
    screenOrientation_ = 0;
    disVipLabelView_->setHidden(false);
    lineLabel_->setHidden(false);
    viplineLabel_->setHidden(false);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    for (const auto& strip : {dateView_, dateViewVip_}) {
        if (strip) strip->setFrame({0, sh - 287, w_, 43});
    }
    if (shell_.changeOrigen) shell_.changeOrigen(false);
    changeOrigen_->setFrame({w_ - 40, sh - 323, 30, 30});
    changeOrigen1_->setFrame({w_ - 40, sh - 323, 30, 31});
    for (const auto& button : {changeOrigen_, changeOrigen1_}) {
        button->setBackgroundImage(kit::Image::named("chart-Landscpe"), kit::ControlState::Normal);
    }
    trendsStatusBar(kit::InterfaceOrientation::Portrait, false);
    // The rotation is taken off first, so that the frame set next describes an upright view.
    turningView_->setTransform(kit::AffineTransform());
    turningView_->setFrame({0, 0, w_, h_});
    topBarView_->setHidden(false);

    const bool trafficInView = contentView_->contentOffset().y != 0;
    contentView_->setFrame({0, 0, sw, sh});
    contentView_->setContentSize({sw, (yellowPages ? 3 : 2) * sh});
    showView1_->setContentSize({(yellowPages ? 13 : 2) * sw, sh});
    // Shows the last screen of the content: 12 of 13 widths for yellow pages, otherwise 1 of 2.
    // The content size comes first because it sets how far the view can scroll.
    showView1_->setContentOffset({yellowPages ? 12 * sw : sw, 0});
    if (trafficInView) contentView_->setContentOffset({0, sh});
    contentScrollView2_->setFrame({0, 0, sw, sh});
    contentScrollView1_->setFrame({0, sh, sw, sh});
    showView1_->setFrame({0, 0, sw, sh});
    showView2_->setFrame({0, 0, sw, sh});
    showView2_->setContentSize({13 * sw, sh});
    showView2_->setContentOffset({12 * sw, 0});
    reloadLineViewWithUnitString(ZVTrendStatistics::kUnitPeople, false);
    reloadLinevipViewWithUnitString(memberUnit(), true);
    changeOrigen_->setTag(kPortraitTag);
    changeOrigen1_->setTag(kPortraitTag);
}
