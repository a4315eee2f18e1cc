/*
 * Drags scroll views with a simulated finger and checks where the content goes during the drag and
 * where it comes to rest. A drag ends in a release, after which the content decelerates, springs
 * back or turns to a page while settle() runs the clock. A recording delegate notes the order of
 * the phases. The first fixture has one tall vertical view; the second nests a vertical view in a
 * horizontal pager to see which of them takes a drag.
 */
#include "platform/ui/ScrollView.h"

#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kit {
namespace {

// Scroll calls are counted apart from the log, since they come many times per scroll and would
// bury the order of the phases.
class RecordingDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) override {
        // The flag tells whether motion follows the release, so it is written into the entry.
        log.push_back(decelerate ? "didEndDragging:decelerate" : "didEndDragging:stop");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { log.push_back("didEndScrollingAnimation"); }

    int scrolls = 0;
    std::vector<std::string> log;
};

using EventLog = std::vector<std::string>;

// A full-screen vertical scroll view with tall content.
class ScrollViewDragging : public test::ControlTest {
protected:
    // The delegate is declared after the scroll view but exists by now, as members are initialized
    // before the body runs.
    ScrollViewDragging() {
        scroll = std::make_shared<ScrollView>(window->bounds());
        scroll->setContentSize({375, 5000});
        scroll->setDelegate(delegate);
        window->addSubview(scroll);
    }

    // How far content released at `velocity` points per second travels, the platform's rate.
    static double projection(double velocity) { return -velocity / (1000 * std::log(ScrollView::kDecelerationRate)); }

    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ScrollViewDragging, ADragMovesTheContentAndItDeceleratesToWhereItsSpeedLeads) {
    // Ten moves of 20 points a frame: the drag starts at the first (past 10 points), so the
    // content follows 180 points, and leaves at 1200 points per second.
    drag({200, 500}, {200, 300});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 180);
    EXPECT_TRUE(scroll->isDecelerating());
    settle(10);
    EXPECT_FALSE(scroll->isDecelerating());
    // The speed falls by the factor kDecelerationRate each millisecond. Summed over time this
    // gives -v / (1000 * ln(rate)) points for a start at v points per second, added to the 180
    // already dragged.
    EXPECT_NEAR(scroll->contentOffset().y, 180 + projection(1200), 0.01);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);  // the content is as wide as the view
    EXPECT_EQ(delegate->log, (EventLog{"willBeginDragging", "didEndDragging:decelerate", "willBeginDecelerating",
                                  "didEndDecelerating"}));
    EXPECT_GT(delegate->scrolls, 20);
}

TEST_F(ScrollViewDragging, AFingerThatStopsBeforeLiftingLeavesTheContentWhereItIs) {
    // The finger stays down for another 0.2 seconds without moving, so no speed is left at the
    // release and the content does not glide.
    drag({200, 500}, {200, 300}, 10, false);
    env_.runFor(0.2);
    finger.release({200, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 180);
    EXPECT_EQ(delegate->log, (EventLog{"willBeginDragging", "didEndDragging:stop"}));
}

TEST_F(ScrollViewDragging, PullingPastTheTopStretchesAndSpringsBack) {
    drag({200, 200}, {200, 400});
    const double stretched = scroll->contentOffset().y;
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -180);  // the rubber band gives less than the finger's 180
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    // The way back to the edge is reported as deceleration, although the finger pulled beyond the
    // content.
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

TEST_F(ScrollViewDragging, AFlingPastTheEndBouncesBackToTheEndWithInsetsCounted) {
    // Insets widen the range of offsets: it runs from -64 to 5000 + 49 - 667 = 4382 instead of
    // from 0 to 4333.
    scroll->setContentInset({64, 0, 49, 0});
    scroll->setContentOffset({0, 4000});
    // Moves of 40 points bring the content from 4000 to about 4360, still inside the range; the
    // speed at the release carries it past the end.
    drag({200, 500}, {200, 100});
    settle(10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 5000 + 49 - 667);
    scroll->setContentOffset({0, 0});
    drag({200, 100}, {200, 500});
    settle(10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -64);
}

TEST_F(ScrollViewDragging, WithoutBounceTheContentStopsAtTheEdge) {
    scroll->setBounces(false);
    drag({200, 200}, {200, 400});
    // Checked without settle(): the offset is held at the edge during the drag itself, with no
    // stretch to undo.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    // 33 points before the end at 4333, so the drag runs into the edge.
    scroll->setContentOffset({0, 4300});
    drag({200, 500}, {200, 100});
    settle(10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 5000 - 667);
}

TEST_F(ScrollViewDragging, ATouchOnMovingContentStopsIt) {
    drag({200, 500}, {200, 300});
    env_.runFor(0.2);
    const double moving = scroll->contentOffset().y;
    // The press alone stops the content. The finger lifts where it touched, so no new drag starts
    // and the offset stays at the value read just before.
    finger.press({200, 300});
    env_.runFor(1);
    finger.release({200, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, moving);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewDragging, AnimatedOffsetChangesArriveAndTellTheDelegate) {
    scroll->setContentOffset({0, 900}, true);
    env_.runFor(ScrollView::kAnimationDuration / 2);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 900);
    settle(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 900);
    // A scroll started by code ends with its own call and produces no dragging or decelerating
    // entries.
    EXPECT_EQ(delegate->log, (EventLog{"didEndScrollingAnimation"}));

    // Scrolls just far enough for the lower edge of the rectangle, 2000 + 100, to reach the bottom
    // of the view: 2100 - 667 = 1433.
    scroll->scrollRectToVisible({0, 2000, 100, 100}, false);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2100 - 667);
    scroll->scrollRectToVisible({0, 2000, 100, 100}, false);  // in view already
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2100 - 667);
}

TEST_F(ScrollViewDragging, TheIndicatorsFadeWhenCodeStopsAScroll) {
    // The scroll view's own subviews here are its indicators.
    const auto shownIndicators = [this] {
        return std::count_if(scroll->subviews().begin(), scroll->subviews().end(),
                             [](const auto& view) { return !view->isHidden() && view->alpha() > 0; });
    };
    // Two ways for code to cut off a running animation: another animated change that has no
    // distance to go, and a change without animation.
    const struct {
        const char* name;
        std::function<void()> stop;
    } cases[] = {
        {"animated to where it stands", [this] { scroll->setContentOffset(scroll->contentOffset(), true); }},
        {"set at once", [this] { scroll->setContentOffset({0, 300}); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The target is relative to the current offset, so the second case also has 900 points to
        // travel, wherever the first one stopped.
        scroll->setContentOffset({0, scroll->contentOffset().y + 900}, true);
        env_.runFor(ScrollView::kAnimationDuration / 2);
        // Without a visible indicator at this point, the count of zero at the end would prove
        // nothing.
        ASSERT_GT(shownIndicators(), 0);
        entry.stop();
        settle(1);
        EXPECT_EQ(shownIndicators(), 0);
    }
}

TEST_F(ScrollViewDragging, OffsetObserversHearEveryChangeUntilTheyLetGo) {
    std::vector<std::pair<double, double>> changes;
    Subscription watching = scroll->observeContentOffset([&](Point old, Point now) { changes.emplace_back(old.y, now.y); });
    scroll->setContentOffset({0, 10});
    // The same offset again is no change and is not reported. So four calls give two entries: 0 to
    // 10 and 10 to 30, the last one coming after the observer has let go.
    scroll->setContentOffset({0, 10});
    scroll->setContentOffset({0, 30});
    watching.reset();
    scroll->setContentOffset({0, 40});
    EXPECT_EQ(changes, (std::vector<std::pair<double, double>>{{0, 10}, {10, 30}}));
}

// A horizontal pager of three pages; the first holds a vertical scroll view.
class ScrollViewPaging : public test::ControlTest {
protected:
    // The pager's content is as high as its view and three times as wide, so it can move sideways
    // only. The inner view is the reverse: as wide as its view, but 3000 high.
    ScrollViewPaging() {
        pager = std::make_shared<ScrollView>(window->bounds());
        pager->setContentSize({375 * 3, 667});
        pager->setPagingEnabled(true);
        pager->setDelegate(delegate);
        window->addSubview(pager);
        inner = std::make_shared<ScrollView>(Rect{0, 0, 375, 667});
        inner->setContentSize({375, 3000});
        pager->addSubview(inner);
    }

    std::shared_ptr<ScrollView> pager;
    std::shared_ptr<ScrollView> inner;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ScrollViewPaging, AFlickTurnsOnePageASlowShortDragSpringsBack) {
    // 60 points are far less than half a page, 187.5, so the speed turns the page.
    drag({300, 300}, {240, 300}, 3);  // 20 points a frame: a flick
    settle();
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");

    // Clears the entries of the flick, so the list below covers the slow drag alone.
    delegate->log.clear();
    drag({300, 300}, {200, 300}, 50);  // 2 points a frame: slow, less than half a page
    settle();
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
    // Springing back to the page is announced as deceleration too, even after a slow release.
    EXPECT_EQ(delegate->log, (EventLog{"willBeginDragging", "didEndDragging:decelerate", "willBeginDecelerating",
                                  "didEndDecelerating"}));

    // 240 points at 2 a frame: now the distance decides. The result, 750, is the last page, 1125 -
    // 375.
    drag({300, 300}, {60, 300}, 120);  // slow, past half a page
    settle();
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 750);
}

TEST_F(ScrollViewPaging, EachScrollViewTakesTheDragsAlongItsOwnAxis) {
    drag({200, 500}, {200, 300});
    settle();
    EXPECT_GT(inner->contentOffset().y, 100);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);

    const double innerY = inner->contentOffset().y;
    // The path goes 100 points across and 10 down. The main direction decides, and the inner view
    // does not follow the small vertical part.
    drag({300, 300}, {200, 310}, 5);
    settle();
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
    EXPECT_DOUBLE_EQ(inner->contentOffset().y, innerY);
}

}  // namespace
}  // namespace kit
