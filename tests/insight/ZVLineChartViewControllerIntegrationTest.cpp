/*
 * Runs the statistics screen against a sandbox server, from sign-in to the drawn charts. A test
 * signs in first, because the requests carry the account, and then calls open, which stores the
 * selection in the shared parameters, loads the screen and waits for the answers. After that it
 * reads the screen's statistics, charts and counters, moving the session's clock on for selections
 * and animations. Tests about positions also call showInWindow, since text and frames are measured
 * in a laid-out window.
 */
#include "insight/ZVLineChartViewController.h"

#include "foundation/state/ZVParamModel.h"
#include "foundation/ui/UIColor+ZV.h"
#include "insight/ZVChartBottomView.h"
#include "insight/ZVLineChart.h"
#include "platform/core/Text.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/net/URLSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RollingCounterView.h"
#include "platform/ui/ScreenInspector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using zova::test::SelectionSession;

class ZVLineChartViewControllerIntegrationTest : public ::testing::Test {
protected:
    ZVLineChartViewControllerIntegrationTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
    }
    ~ZVLineChartViewControllerIntegrationTest() override {
        // The views go before the image paths are cleared, and also before the session, which is
        // destroyed only after this body has run.
        window_.reset();
        screen_.reset();
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    // Opens the screen on the selection and waits until every statistic has answered.
    void open(const std::string& cityPath, const std::string& catePath, std::size_t statistics) {
        const auto param = ZVParamModel::sharedParamModel();
        // The parameters are one shared object, and the requests take their city and category from
        // it, so both are set before the view loads.
        param->setCityFullPath(cityPath);
        param->setCateFullPath(catePath);
        screen_ = std::make_shared<ZVLineChartViewController>();
        screen_->loadViewIfNeeded();
        // Answered by the server, then read by the client.
        ASSERT_TRUE(session_.env().runUntil([&] {
            return statisticsAnswered() >= statistics && kit::URLSession::shared().requestsInFlight() == 0;
        }));
        session_.settle(session_.sandbox().server().exchanges().size());
    }

    std::size_t statisticsAnswered() {
        const auto& exchanges = session_.sandbox().server().exchanges();
        // A status of 0 marks an exchange that has no answer yet. An error status counts as
        // answered, so open also finishes when a statistic fails.
        return static_cast<std::size_t>(std::count_if(exchanges.begin(), exchanges.end(), [](const auto& exchange) {
            return exchange.status != 0 && (kit::contains(exchange.target, "/pv/") ||
                                            kit::contains(exchange.target, "/resumenum/"));
        }));
    }

    // Unlike statisticsAnswered, this lists requests whether or not they have been answered, so
    // its size shows how many were sent.
    std::vector<std::string> statisticTargets() {
        std::vector<std::string> targets;
        for (const auto& exchange : session_.sandbox().server().exchanges()) {
            if (kit::contains(exchange.target, "/pv/") || kit::contains(exchange.target, "/resumenum/")) {
                targets.push_back(exchange.target);
            }
        }
        return targets;
    }

    // Whether one of the statistics requests went to the address part.
    bool sent(const std::string& part) {
        const auto targets = statisticTargets();
        return std::any_of(targets.begin(), targets.end(), [&](const auto& target) { return kit::contains(target, part); });
    }

    long counter(ZVTrendCounter which) const { return screen_->counter(which)->value(); }

    // The open screen in a phone-sized window, laid out and with its animations run.
    kit::Window& showInWindow() {
        // Fonts are pinned before the window exists, so the first layout already measures text
        // with them.
        zova::test::pinFonts();
        window_ = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
        window_->setRootView(screen_->view());
        settle(0.5);
        return *window_;
    }

    void settle(double seconds) {
        // Time runs first and layout follows, so that changes made by timers and animations are in
        // the frames a test reads next. window_ must be set by then, which makes showInWindow a
        // precondition.
        session_.env().runFor(seconds);
        window_->layoutIfNeeded();
    }

    // The label showing the text, anywhere under the view.
    static std::shared_ptr<kit::Label> labelWithText(const kit::View& view, const std::string& text) {
        // Searches depth first and returns the first label whose text matches exactly, or null.
        // The view passed in is not itself compared, only what lies below it.
        for (const auto& child : view.subviews()) {
            const auto label = std::dynamic_pointer_cast<kit::Label>(child);
            if (label && label->text() == text) return label;
            if (auto found = labelWithText(*child, text)) return found;
        }
        return nullptr;
    }

    // Views under different parents can be compared only in one common coordinate system, here the
    // window's.
    kit::Rect inWindow(const kit::View& view) const { return view.convertRectToView(view.bounds(), window_.get()); }

    // Declared first and so destroyed last: the screen and the window never outlive the session
    // they work with.
    SelectionSession session_;
    std::shared_ptr<ZVLineChartViewController> screen_;
    std::shared_ptr<kit::Window> window_;
};

TEST_F(ZVLineChartViewControllerIntegrationTest, YellowPagesShowTrafficMembersAndThePiePage) {
    ASSERT_TRUE(session_.signInYellowPages());
    open("1", "8601", 2);
    EXPECT_EQ(statisticTargets().size(), 2u);
    // City path "1" goes out as "1,0", while the category stays as given. For recruitment the
    // added ",0" is on the category list instead, and city "2" is sent unchanged.
    EXPECT_TRUE(sent("api/phone/pv/daypv/100001/1,0/8601/"));
    EXPECT_TRUE(sent("api/phone/pv/avercomparepv/100001/1,0/8601/"));

    const auto& statistics = *screen_->statistics();
    ASSERT_EQ(statistics.xTitileArray.size(), 90u);
    ASSERT_EQ(statistics.yValueArrays.size(), 2u);
    EXPECT_EQ(statistics.yValueArrays[0].size(), 90u);
    EXPECT_EQ(screen_->lineChart()->xLabelsArr().size(), 90u);
    EXPECT_EQ(screen_->lineChartvip()->pointsArr().size(), 2u);  // both member series drawn
    EXPECT_FALSE(screen_->monthButtons().empty());
    // Three pages lie below each other, each one screen high; the pie panel makes up the third.
    // Recruitment has no such panel and ends after two.
    EXPECT_EQ(screen_->contentView()->contentSize().height, 3 * screen_->view()->bounds().size.height);
    ASSERT_TRUE(screen_->chartBottomView());
    EXPECT_FALSE(screen_->chartBottomView()->titleLBArray().empty());
    EXPECT_GT(counter(ZVTrendCounter::MemberRight), 0);

    // The default selection of the newest day splits its page views into PC and mobile.
    session_.env().runFor(ZVLineChart::kDefaultSelectionDelay + 0.1);
    // Series 0 holds all page views and series 1 the mobile ones, so the PC counter is a
    // difference: a day with 120 views, 50 of them mobile, shows 70 and 50.
    const double total = kit::doubleValue(statistics.yValueArrays[0].back());
    const double mobile = kit::doubleValue(statistics.yValueArrays[1].back());
    EXPECT_EQ(counter(ZVTrendCounter::TrafficLeft), static_cast<long>(total - mobile));
    EXPECT_EQ(counter(ZVTrendCounter::TrafficRight), static_cast<long>(mobile));
}

TEST_F(ZVLineChartViewControllerIntegrationTest, RecruitmentShowsResumesOnTwoPages) {
    ASSERT_TRUE(session_.signInRecruitment());
    open("2", "9224,9225", 4);
    EXPECT_EQ(statisticTargets().size(), 4u);
    for (const char* part : {"pv/daypv/", "resumenum/active/", "resumenum/delivery/", "resumenum/avercompare/"}) {
        EXPECT_TRUE(sent(std::string(part) + "100002/2/9224,9225,0/")) << part;
    }
    EXPECT_FALSE(screen_->chartBottomView());
    EXPECT_EQ(screen_->contentView()->contentSize().height, 2 * screen_->view()->bounds().size.height);
    const auto& statistics = *screen_->statistics();
    ASSERT_FALSE(statistics.activeResumeData.empty());
    ASSERT_FALSE(statistics.xTitileArrayvip.empty());
    // The dates shown for the member chart are the same as its data dates.
    EXPECT_EQ(statistics.xDisTitileArrayvip, statistics.xTitileArrayvip);

    session_.env().runFor(ZVLineChart::kDefaultSelectionDelay + 0.1);
    const auto& newest = statistics.xTitileArray.back();
    for (const auto& row : statistics.activeResumeData) {
        if (row->rptDate == newest) {
            // For recruitment the left counter takes the resume count straight from the row of the
            // selected day instead of subtracting two series.
            EXPECT_EQ(counter(ZVTrendCounter::TrafficLeft), kit::intValue(row->resumeNum));
        }
    }
}

TEST_F(ZVLineChartViewControllerIntegrationTest, AFailedStatisticEmptiesItsChartAndOffersARetry) {
    ASSERT_TRUE(session_.signInYellowPages());
    // Both requests are answered with a failure, and open still waits for two, since a failed
    // answer counts as well.
    open("1", "1234567", 2);  // a category the server does not know
    const auto& statistics = *screen_->statistics();
    EXPECT_TRUE(statistics.yValueArrays.empty());
    EXPECT_TRUE(statistics.yValueArraysvip.empty());
    EXPECT_TRUE(screen_->lineChart()->pointsArr().empty());
    EXPECT_EQ(counter(ZVTrendCounter::TrafficLeft), 0);
    EXPECT_EQ(counter(ZVTrendCounter::MemberLeft), 0);

    // The filter bar's next choice asks again, and the charts fill.
    ZVParamModel::sharedParamModel()->setCateFullPath(std::string("8601"));
    // Uses the same screen again: only the shared category changes, and the filter callback makes
    // the screen ask with it.
    screen_->topBarViewTitleFilter();
    // The server has answered before the client has read the answers: wait for the charts.
    ASSERT_TRUE(session_.env().runUntil([&] {
        return screen_->statistics()->xTitileArray.size() == 90u && !screen_->lineChart()->pointsArr().empty();
    }));
}

TEST_F(ZVLineChartViewControllerIntegrationTest, LandscapeAndBackKeepThePageAndTheSeries) {
    ASSERT_TRUE(session_.signInRecruitment());
    open("2", "9224,9225", 4);
    const auto& statistics = *screen_->statistics();
    // These are copies, while statistics is a reference to live data. Turning the screen aligns
    // the series again in place, so the comparison at the end would prove nothing with references.
    const auto traffic = statistics.yValueArrays;
    const auto members = statistics.yValueArraysvip;
    const double h = screen_->view()->bounds().size.height;
    // The screen opens on its second page, the traffic chart; the member page lies above it at
    // offset 0.
    ASSERT_EQ(screen_->contentView()->contentOffset().y, h);

    screen_->changeOrigen(*screen_->changeOrigenButton());
    EXPECT_EQ(screen_->screenOrientation(), 1);
    EXPECT_EQ(screen_->turningView()->bounds().size, (kit::Size{667, 375}));
    EXPECT_EQ(screen_->changeOrigen1Button()->tag(), ZVLineChartViewController::kLandscapeTag);
    EXPECT_EQ(screen_->lineChartvip()->unitString(), "单位(个)");
    // The landscape chart is thirteen times 375 wide. Pages are now 375 high instead of 667, so
    // the offset that keeps the second page in view drops to 375.
    EXPECT_EQ(screen_->lineChart()->bounds().size, (kit::Size{13 * 375, 320}));
    EXPECT_EQ(screen_->contentView()->contentOffset().y, 375);  // still the traffic page

    // The other page's button turns the screen back as well.
    screen_->changeOrigen(*screen_->changeOrigen1Button());
    EXPECT_EQ(screen_->screenOrientation(), 0);
    EXPECT_EQ(screen_->turningView()->frame(), screen_->view()->bounds());
    EXPECT_EQ(screen_->contentView()->contentOffset().y, h);
    EXPECT_EQ(screen_->lineChartvip()->unitString(), "单位(个)");
    EXPECT_EQ(statistics.yValueArrays, traffic);
    EXPECT_EQ(statistics.yValueArraysvip, members);
    // Twelve widths of 375 are 4500, which leaves the thirteenth, with the newest days, in view.
    EXPECT_EQ(screen_->showView2()->contentOffset().x, 12 * 375);
}

TEST_F(ZVLineChartViewControllerIntegrationTest, MonthTapsScrollTheChartAndFollowTheSelection) {
    ASSERT_TRUE(session_.signInYellowPages());
    open("1", "8601", 2);
    const auto& buttons = screen_->monthButtons();
    ASSERT_GE(buttons.size(), 3u);
    // Goes through the control event, so the button's wiring is tested along with the scrolling.
    // The second that follows lets the scroll finish and still ends before the default selection,
    // which would move the highlight.
    buttons[1]->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    session_.env().runFor(1);
    const auto entries = ZVLineChartViewController::monthEntries(screen_->statistics()->xTitileArray);
    // The button's tag is the index of its month among the entries. The result is optional, so it
    // is asserted before it is read.
    const auto expected = ZVLineChartViewController::monthOffset(entries, static_cast<int>(buttons[1]->tag()), 4775, 375);
    ASSERT_TRUE(expected);
    EXPECT_NEAR(screen_->showView2()->contentOffset().x, *expected, 0.5);
    const auto highlighted = ZV::colorWithHexString("#3E7793");
    EXPECT_EQ(buttons[1]->titleColorForState(kit::ControlState::Normal), highlighted);
    EXPECT_NE(buttons[0]->titleColorForState(kit::ControlState::Normal), highlighted);

    // Selecting the newest day highlights its month instead.
    session_.env().runFor(ZVLineChart::kDefaultSelectionDelay);
    EXPECT_EQ(buttons.back()->titleColorForState(kit::ControlState::Normal), highlighted);
    EXPECT_NE(buttons[1]->titleColorForState(kit::ControlState::Normal), highlighted);
}

// In the panels' frames and with the fonts the counters and captions are drawn with, each counter's
// digits end above its caption's text (while rolling they keep to where they rest: the counter's
// own tests).
TEST_F(ZVLineChartViewControllerIntegrationTest, TheCountersDigitsEndAboveTheirCaptions) {
    ASSERT_TRUE(session_.signInYellowPages());
    open("1", "8601", 2);
    showInWindow();
    struct Pair {
        ZVTrendCounter counter;
        const char* caption;
        double pageOffset;
    };
    const double h = screen_->view()->bounds().size.height;
    // Each counter is paired with its caption and with the scroll offset of its page: h for
    // traffic, 0 for members.
    const Pair pairs[] = {{ZVTrendCounter::TrafficLeft, "PC端访问量", h},
                          {ZVTrendCounter::TrafficRight, "移动端访问量", h},
                          {ZVTrendCounter::MemberLeft, "该类别会员效果提升", 0},
                          {ZVTrendCounter::MemberRight, "会员用户平均每天访问量", 0}};
    for (const auto& pair : pairs) {
        screen_->contentView()->setContentOffset({0, pair.pageOffset});
        // Waits for the default selection, which sets the traffic counters, and then for the full
        // roll, so that the digits are measured at rest.
        settle(ZVLineChart::kDefaultSelectionDelay + kit::RollingCounterView::kDuration);
        const auto& counter = *screen_->counter(pair.counter);
        const auto caption = labelWithText(*screen_->view(), pair.caption);
        ASSERT_TRUE(caption) << pair.caption;
        const kit::ScreenInspector inspector(*window_);
        // The casts give both elements one type, which the braced list needs for its type to be
        // deduced.
        for (const kit::View* view : {static_cast<const kit::View*>(&counter), static_cast<const kit::View*>(caption.get())}) {
            const auto check = inspector.checkText(*view);
            ASSERT_TRUE(check) << pair.caption;
            EXPECT_EQ(check->drawing, kit::ScreenInspector::Drawing::Whole) << pair.caption << ": " << check->reason;
        }
        // Measures the drawn glyphs and not the frames, because a frame can be larger than its
        // text. Both rectangles are converted to the window, as counter and caption need not share
        // a parent.
        const kit::Rect digits = counter.convertRectToView(counter.drawnText().ink, window_.get());
        const kit::Rect text = caption->convertRectToView(caption->drawnText().ink, window_.get());
        EXPECT_LT(digits.maxY(), text.minY()) << counter.text() << " over " << pair.caption;
    }
}

// The value bubbles of each chart page, at the newest day (selected by default) and at the
// oldest (with the chart scrolled to its start): every bubble's text is drawn whole, with some
// room from the screen's edges, none lies under the page's rotate button, and none lies across the
// selection line it stands for.
enum class BubblePage { Traffic, Members, Landscape };
struct BubbleCase {
    const char* name;
    bool yellowPages;
    BubblePage page;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BubbleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BubbleCase& bubbleCase, std::ostream* out) { *out << bubbleCase.name; }

class ZVLineChartBubbleTest : public ZVLineChartViewControllerIntegrationTest,
                              public ::testing::WithParamInterface<BubbleCase> {
protected:
    // Text closer to the screen's edge than this reads as cut off.
    static constexpr double kEdgeRoom = 4;

    // `line`: the selection line's x in the chart.
    void checkBubbles(const ZVLineChart& chart, const kit::Button& rotate, double line, const std::string& day) {
        ASSERT_FALSE(chart.bubbles().empty()) << day;
        const kit::ScreenInspector inspector(*window_);
        // The result is empty when no part of the button can be seen, and the overlap check below
        // needs a real rectangle.
        const auto button = inspector.visibleRect(rotate);
        ASSERT_TRUE(button) << day;
        for (const auto& bubble : chart.bubbles()) {
            const auto check = inspector.checkText(*bubble);
            ASSERT_TRUE(check) << day;
            EXPECT_EQ(check->drawing, kit::ScreenInspector::Drawing::Whole)
                << day << ": \"" << bubble->text() << "\" " << check->reason;
            const kit::Rect ink = bubble->convertRectToView(bubble->drawnText().ink, window_.get());
            // In the 375 by 667 window the text must keep within 4 to 371 across and 4 to 663
            // down.
            const kit::Rect roomy = window_->bounds().insetBy(kEdgeRoom, kEdgeRoom);
            EXPECT_TRUE(roomy.contains(ink)) << day << ": \"" << bubble->text() << "\" touches the screen's edge";
            EXPECT_FALSE(ink.intersects(*button)) << day << ": \"" << bubble->text() << "\" under the rotate button";
            // The same glyphs once more, now in chart coordinates, because that is where the
            // selection line's x is given.
            const kit::Rect inChart = bubble->convertRectToView(bubble->drawnText().ink, &chart);
            // Both comparisons are strict, so text may touch the line but not cross it. With the
            // line at 100, text from 20 to 100 passes and text from 90 to 160 fails.
            EXPECT_FALSE(inChart.minX() < line && inChart.maxX() > line)
                << day << ": \"" << bubble->text() << "\" lies across the selection line";
        }
    }
};

TEST_P(ZVLineChartBubbleTest, EveryBubbleShowsWholeInsideTheScreenClearOfTheRotateButtonAndOfTheSelectionLine) {
    const BubbleCase& param = GetParam();
    if (param.yellowPages) {
        ASSERT_TRUE(session_.signInYellowPages());
        open("1", "8601", 2);
    } else {
        ASSERT_TRUE(session_.signInRecruitment());
        open("2", "9224,9225", 4);
    }
    showInWindow();
    const bool members = param.page == BubblePage::Members;
    // The traffic page is the one shown on opening, so only the member case has to scroll.
    if (members) screen_->contentView()->setContentOffset({0, 0});
    if (param.page == BubblePage::Landscape) screen_->changeOrigen(*screen_->changeOrigenButton());
    settle(ZVLineChart::kDefaultSelectionDelay + 0.5);  // the newest day is selected
    // Chart, button and dates are picked after the turn, so that they belong to the orientation
    // under test.
    const auto& chart = members ? screen_->lineChartvip() : screen_->lineChart();
    const auto& rotate = members ? screen_->changeOrigen1Button() : screen_->changeOrigenButton();
    const auto& days = members ? screen_->statistics()->xTitileArrayvip : screen_->statistics()->xTitileArray;
    ASSERT_FALSE(chart->bubbles().empty());
    // A bubble begins with its date, and the ten characters of a date such as 2017-01-02 are
    // enough to tell which day is selected.
    EXPECT_EQ(chart->bubbles()[0]->text().substr(0, 10), days.back());
    checkBubbles(*chart, *rotate, chart->imgArr().back()->center().x, "newest");

    const auto& scroller = members ? screen_->showView1() : screen_->showView2();
    // The touch below is given in chart coordinates and would select the oldest day in any case,
    // but its bubbles can only be checked as drawn once that end of the chart is on the screen.
    scroller->setContentOffset({0, 0});
    settle(0.5);
    chart->handleTouchAt(chart->imgArr().front()->center().x);
    settle(0.5);
    ASSERT_FALSE(chart->bubbles().empty());
    EXPECT_EQ(chart->bubbles()[0]->text().substr(0, 10), days.front());
    checkBubbles(*chart, *rotate, chart->imgArr().front()->center().x, "oldest");
}

// The last argument names each instance after its case. GoogleTest requires these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, ZVLineChartBubbleTest,
                         ::testing::Values(BubbleCase{"Traffic", true, BubblePage::Traffic},
                                           BubbleCase{"Members", true, BubblePage::Members},
                                           BubbleCase{"Landscape", false, BubblePage::Landscape}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZVLineChartViewControllerIntegrationTest, TheMemberMonthStripLeavesTheCounterCaptionsFree) {
    ASSERT_TRUE(session_.signInYellowPages());
    open("1", "8601", 2);
    auto& window = showInWindow();
    screen_->contentView()->setContentOffset({0, 0});  // the member page
    settle(0.5);
    const auto& buttons = screen_->vipMonthButtons();
    ASSERT_FALSE(buttons.empty());
    // The strip is reached through its first button, so its whole frame is compared with the
    // captions, including the space between buttons.
    const auto strip = buttons.front()->superview();
    ASSERT_TRUE(strip);
    for (const char* text : {"该类别会员效果提升", "会员用户平均每天访问量"}) {
        const auto caption = labelWithText(*screen_->view(), text);
        ASSERT_TRUE(caption) << text;
        const kit::Rect frame = inWindow(*caption);
        EXPECT_FALSE(frame.intersects(inWindow(*strip))) << text;
        // Frames alone do not show where a touch lands, so the centre of the caption is also
        // hit-tested from the window.
        const kit::View* hit = window.hitTest({frame.midX(), frame.midY()}, nullptr);
        for (const auto& button : buttons) {
            // A touch may land on a view inside a button, such as its title, so descendants count
            // as the button too. No hit at all is fine.
            EXPECT_FALSE(hit && (hit == button.get() || hit->isDescendantOfView(button.get()))) << text;
        }
    }
}

}  // namespace
