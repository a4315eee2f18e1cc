/*
 * Plays finger input into a window and checks, as one ordered list of strings, which views and
 * gesture recognizers hear about it. The fixture builds the views, and tests feed its finger with
 * window coordinates and move its clock by hand, so time limits are tested without waiting.
 * Logging views write each touch in their own coordinates, while watched recognizers write their
 * state into the same log. One comparison therefore covers what was delivered, to whom and in
 * which order. Recognizers and delegates have to be attached before the touch they should act on
 * is pressed.
 */
#include "platform/ui/Event.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kit {
namespace {

using EventLog = std::vector<std::string>;

// Fractions are cut toward zero, so 5.9 prints as 5; checks that need exact values compare points
// or use EXPECT_NEAR instead.
std::string describe(Point p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// Logs the touches it gets, with their location in its own coordinates.
class TouchView : public View {
public:
    // The log is held by reference, so it has to outlive the view.
    TouchView(EventLog& log, std::string name, const Rect& frame) : View(frame), log_(log), name_(std::move(name)) {}
    void touchesBegan(const TouchSet& t, const Event&) override { add("began", t); }
    void touchesMoved(const TouchSet& t, const Event&) override { add("moved", t); }
    void touchesEnded(const TouchSet& t, const Event&) override { add("ended", t); }
    void touchesCancelled(const TouchSet& t, const Event&) override { add("cancelled", t); }

private:
    // One call makes one entry, however many touches it carries: two fingers at 5,5 and 45,5 give
    // "child:began@5,5&45,5", in the order of the set.
    void add(const std::string& what, const TouchSet& touches) {
        std::string where;
        for (const auto& touch : touches) {
            where += (where.empty() ? "" : "&") + describe(touch->locationInView(this));
        }
        log_.push_back(name_ + ":" + what + "@" + where);
    }
    EventLog& log_;
    std::string name_;
};

// A window with a parent view (20,20 200x200) holding a child (10,10 50x50); a finger on it.
class Touches : public zova::test::RuntimeTest {
protected:
    // The offsets add up: the child's origin is at 30,30 in the window, so a press at 35,35 reads
    // 5,5 in the child and would read 15,15 in the parent. The child covers 30 to 80 on both axes,
    // the parent 20 to 220.
    Touches() {
        window = std::make_shared<Window>();
        parent = std::make_shared<TouchView>(log, "parent", Rect{20, 20, 200, 200});
        child = std::make_shared<TouchView>(log, "child", Rect{10, 10, 50, 50});
        window->addSubview(parent);
        parent->addSubview(child);
        finger = std::make_unique<PointerInput>(*window, env_.clock());
    }

    // Records the recognizer's state each time it calls its action.
    template <class Recognizer>
    std::shared_ptr<Recognizer> watch(const std::shared_ptr<View>& view, const std::string& name) {
        // The state's numeric value indexes the name table, so the table has to keep the order of
        // GestureState and grow with it. The action captures the fixture, whose log it writes to.
        auto recognizer = std::make_shared<Recognizer>([this, name](GestureRecognizer& r) {
            static const char* const names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
            log.push_back(name + ":" + names[static_cast<int>(r.state())]);
        });
        // The view keeps the recognizer alive: several tests drop the returned pointer and still
        // expect its action to run.
        view->addGestureRecognizer(recognizer);
        return recognizer;
    }

    // The clock does not advance between press and release; tests that need a pause call
    // env_.runFor around or between the steps.
    void tap(Point p) {
        finger->press(p);
        finger->release(p);
    }

    // Declared before the views that refer to it, so it is destroyed after them.
    EventLog log;
    std::shared_ptr<Window> window;
    std::shared_ptr<TouchView> parent;
    std::shared_ptr<TouchView> child;
    // Declared last, so it goes before the window it was built on.
    std::unique_ptr<PointerInput> finger;
};

// Both later points lie outside the child but inside the parent, yet the child gets them, in its
// own coordinates: 150 - 30 = 120.
TEST_F(Touches, ATouchStaysWithTheViewItBeganOn) {
    finger->press({35, 35});
    finger->move({150, 150});
    finger->release({150, 160});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:moved@120,120", "child:ended@120,130"}));
}

// The plain view covers 120 to 170 in the window and handles no touches, so the parent hears them,
// converted to its own coordinates: 125 - 20 = 105.
TEST_F(Touches, UnhandledTouchesGoUpTheResponderChain) {
    auto plain = std::make_shared<View>(Rect{100, 100, 50, 50});
    parent->addSubview(plain);
    tap({125, 125});
    EXPECT_EQ(log, (EventLog{"parent:began@105,105", "parent:ended@105,105"}));
}

TEST_F(Touches, TouchesOutsideEveryViewGoNowhere) {
    tap({-5, -5});
    EXPECT_TRUE(log.empty());
}

// A tap counts on only when it is both near the last one and soon after it. The second is about 2
// points and 0.2 s away and counts 2. The third is 27 points off and starts again at 1, though it
// still lands on the same view. The fourth is on the same spot but 0.5 s later, so it is 1 too.
TEST_F(Touches, QuickTapsCountUp) {
    std::vector<int> counts;
    struct Counter : View {
        using View::View;
        // Has to be set before the first touch, since touchesBegan uses it without a check.
        std::vector<int>* counts = nullptr;
        void touchesBegan(const TouchSet& t, const Event&) override { counts->push_back(t.front()->tapCount()); }
    };
    auto counter = std::make_shared<Counter>(Rect{300, 300, 40, 40});
    counter->counts = &counts;
    window->addSubview(counter);
    tap({310, 310});
    env_.runFor(0.2);
    tap({312, 311});
    env_.runFor(0.2);
    tap({339, 310});  // too far from the last one
    env_.runFor(0.5);
    tap({339, 310});  // too late
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

// Presses, moves and releases take finger ids with points, so several fingers can change in one
// step. Each step gives the view a single call that holds just the fingers that changed.
TEST_F(Touches, TwoFingersTouchAtOnceAndAFingerThatStaysStillIsNotReported) {
    finger->press({{0, {35, 35}}, {1, {75, 35}}});
    // Finger 0 is left out of this step, so the entry has one location: 65 - 30 = 35.
    finger->move({{1, {65, 35}}});
    finger->move({{0, {40, 35}}, {1, {70, 35}}});
    // Lifting one finger ends its touch alone; finger 1 stays down and can still be released
    // later.
    finger->release({{0, {40, 35}}});
    EXPECT_FALSE(finger->isPressed(0));
    EXPECT_TRUE(finger->isPressed(1));
    finger->move({{0, {10, 10}}});  // a finger that is up moves nothing
    finger->release({{1, {70, 35}}});
    EXPECT_FALSE(finger->isPressed());
    EXPECT_EQ(log, (EventLog{"child:began@5,5&45,5", "child:moved@35,5", "child:moved@10,5&40,5", "child:ended@10,5",
                        "child:ended@40,5"}));

    // A finger that was not down alone starts no further tap.
    std::vector<int> counts;
    struct Counter : View {
        using View::View;
        std::vector<int>* counts = nullptr;
        void touchesBegan(const TouchSet& t, const Event&) override { counts->push_back(t.front()->tapCount()); }
    };
    auto counter = std::make_shared<Counter>(Rect{250, 250, 100, 100});
    counter->counts = &counts;
    window->addSubview(counter);
    // Two fingers landing together give one touchesBegan, hence one entry in counts. The tap that
    // follows is on the same spot at the same clock time, yet starts at 1 instead of 2; only the
    // tap after it counts 2.
    finger->press({{0, {300, 300}}, {1, {320, 300}}});
    finger->release({{0, {300, 300}}, {1, {320, 300}}});
    tap({300, 300});
    tap({300, 300});
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));
}

// On recognition the view gets cancelled in place of ended, and gets it before the action runs.
// With cancelling switched off the view hears its normal end, but after the action.
TEST_F(Touches, ATapIsRecognizedAndTheViewsTouchIsCancelled) {
    auto tapper = watch<TapGestureRecognizer>(child, "tap");
    tap({35, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:cancelled@5,5", "tap:ended"}));
    // The action saw Ended, but by the time release returns the recognizer has reset itself.
    EXPECT_EQ(tapper->state(), GestureState::Possible);  // ready for the next one

    log.clear();
    tapper->setCancelsTouchesInView(false);
    tap({35, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "tap:ended", "child:ended@5,5"}));
}

// Moving 11 points is enough to rule out the tap. Failing calls no action and cancels nothing, so
// the child sees its whole touch.
TEST_F(Touches, AMovingFingerIsNoTap) {
    watch<TapGestureRecognizer>(child, "tap");
    finger->press({35, 35});
    finger->move({46, 35});
    finger->release({46, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:moved@16,5", "child:ended@16,5"}));
}

TEST_F(Touches, RecognizersOfSuperviewsWatchTouchesOnSubviews) {
    watch<TapGestureRecognizer>(parent, "parentTap");
    tap({35, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:cancelled@5,5", "parentTap:ended"}));
}

// Both ways of stopping a recognizer must leave the same log as having none: the child's touch
// ends normally and is not cancelled.
TEST_F(Touches, DisabledRecognizersAndRefusedBeginningsLeaveTheTouchesAlone) {
    auto tapper = watch<TapGestureRecognizer>(child, "tap");
    tapper->setEnabled(false);
    tap({35, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:ended@5,5"}));

    struct Refuse : GestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
    };
    auto refuse = std::make_shared<Refuse>();
    // Enabled again, so that the delegate's refusal is the one thing that can stop the next tap.
    tapper->setEnabled(true);
    tapper->setDelegate(refuse);
    log.clear();
    tap({35, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:ended@5,5"}));
}

// The log also holds the child's own touches, because cancelling is off, so only the recognizer's
// entries are counted. A gap of 0.2 s makes a double tap, one of 0.4 s does not.
TEST_F(Touches, DoubleTapsNeedTheSecondTapSoon) {
    auto doubleTap = watch<TapGestureRecognizer>(child, "double");
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->setCancelsTouchesInView(false);
    tap({35, 35});
    env_.runFor(0.2);
    tap({35, 35});
    EXPECT_EQ(std::count(log.begin(), log.end(), "double:ended"), 1);

    log.clear();
    // This tap follows the finished double tap at once and must not pair up with it either.
    tap({35, 35});
    env_.runFor(0.4);
    tap({35, 35});
    EXPECT_EQ(std::count(log.begin(), log.end(), "double:ended"), 0);
}

// The press is still waiting at 0.49 s and begins by 0.51 s without any finger movement. The
// child's cancelled entry shows this: it reads 5,5, the place before the move to 40,40, which the
// recognizer then reports as changed.
TEST_F(Touches, ALongPressBeginsAfterHalfASecond) {
    auto press = watch<LongPressGestureRecognizer>(child, "press");
    finger->press({35, 35});
    env_.runFor(0.49);
    EXPECT_EQ(press->state(), GestureState::Possible);
    env_.runFor(0.02);
    finger->move({40, 40});
    finger->release({40, 40});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:cancelled@5,5", "press:began", "press:changed", "press:ended"}));
}

// The first press moves 15 points and is then held for a second; the second press stays still but
// lifts after 0.2 s. The last wait makes sure that no timer fires after the finger is up. No state
// at all may be logged, so failing does not call the action.
TEST_F(Touches, ALongPressFailsWhenTheFingerWandersOrLiftsEarly) {
    watch<LongPressGestureRecognizer>(child, "press");
    finger->press({35, 35});
    finger->move({50, 35});
    env_.runFor(1);
    finger->release({50, 35});
    finger->press({35, 35});
    env_.runFor(0.2);
    finger->release({35, 35});
    env_.runFor(1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& s) { return s.starts_with("press:"); }), 0);
}

// 5 points of movement leave the pan waiting and 15 start it. The translation then counts from the
// press, so it is 15 at once. The velocity is that of the latest move: averaged over the whole
// drag it would be 75, from 15 points in 0.2 s.
TEST_F(Touches, APanBeginsPastTheHysteresisAndTracksTheFinger) {
    auto pan = watch<PanGestureRecognizer>(parent, "pan");
    finger->press({100, 100});
    env_.runFor(0.1);
    finger->move({105, 100});
    EXPECT_EQ(pan->state(), GestureState::Possible);
    env_.runFor(0.1);
    finger->move({115, 100});
    EXPECT_EQ(pan->state(), GestureState::Began);
    EXPECT_EQ(pan->translationInView(parent.get()), Point(15, 0));
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 100, 1e-6);  // 10 points in 0.1 s

    // Moves the zero point to the finger's present place, 115,100, so the move to 120,90 reads as
    // 5,-10 and not as 20,-10.
    pan->setTranslation({0, 0}, nullptr);
    finger->move({120, 90});
    EXPECT_EQ(pan->translationInView(nullptr), Point(5, -10));
    finger->release({120, 90});
    EXPECT_EQ(log, (EventLog{"parent:began@80,80", "parent:moved@85,80", "parent:cancelled@95,80", "pan:began",
                        "pan:changed", "pan:ended"}));
}

// The child is drawn at twice its size, so 20 points in the window are 10 of its own.
TEST_F(Touches, TranslationIsMeasuredInTheAskingViewsCoordinates) {
    auto pan = watch<PanGestureRecognizer>(parent, "pan");
    child->setTransform(AffineTransform::scale(2, 2));
    finger->press({100, 100});
    finger->move({120, 100});
    const Point t = pan->translationInView(child.get());
    EXPECT_NEAR(t.x, 10, 1e-9);
    EXPECT_NEAR(t.y, 0, 1e-9);
}

TEST_F(Touches, SwipesNeedDistanceDirectionAndSpeed) {
    auto swipe = watch<SwipeGestureRecognizer>(parent, "swipe");
    struct Case {
        unsigned direction;
        Point to;
        // Time between the press and the single move that covers the whole distance.
        double seconds;
        bool recognized;
    };
    const Case cases[] = {
        {SwipeGestureRecognizer::Right, {160, 110}, 0.2, true},
        {SwipeGestureRecognizer::Right, {40, 100}, 0.2, false},    // the wrong way
        {SwipeGestureRecognizer::Right, {160, 170}, 0.2, false},   // too steep
        {SwipeGestureRecognizer::Right, {130, 100}, 0.2, false},   // too short
        {SwipeGestureRecognizer::Right, {160, 100}, 0.6, false},   // too slow
        {SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Up, {100, 40}, 0.2, true},
    };
    // One recognizer serves every case, so a swipe that failed must not spoil the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.to));
        swipe->setDirection(c.direction);
        log.clear();
        finger->press({100, 100});
        env_.runFor(c.seconds);
        finger->move(c.to);
        finger->release(c.to);
        EXPECT_EQ(std::count(log.begin(), log.end(), "swipe:ended"), c.recognized ? 1 : 0);
    }
}

// The finger moves 25 points, which starts the parent's pan and leaves the child's tap without a
// result. The still tap afterwards shows that the loser is ready again for the next touch.
TEST_F(Touches, TheFirstRecognizerToRecognizeMakesTheOthersFail) {
    watch<TapGestureRecognizer>(child, "tap");
    watch<PanGestureRecognizer>(parent, "pan");
    finger->press({35, 35});
    finger->move({60, 35});
    finger->release({60, 35});
    EXPECT_EQ(std::count(log.begin(), log.end(), "tap:ended"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pan:ended"), 1);

    log.clear();
    tap({35, 35});
    EXPECT_EQ(log, (EventLog{"child:began@5,5", "child:cancelled@5,5", "tap:ended"}));
}

// Without a delegate the child's recognizer wins and the parent's stays silent. Permission from
// the outer one's delegate alone is enough for both to recognize the same tap.
TEST_F(Touches, ADelegateCanLetTwoRecognizersShareTouches) {
    watch<TapGestureRecognizer>(child, "inner");
    auto outer = watch<TapGestureRecognizer>(parent, "outer");
    tap({35, 35});
    EXPECT_EQ(std::count(log.begin(), log.end(), "outer:ended"), 0);

    struct Together : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
            return true;
        }
    };
    auto together = std::make_shared<Together>();
    outer->setDelegate(together);
    log.clear();
    tap({35, 35});
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner:ended"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "outer:ended"), 1);
}

// The view leaves its window inside its own touchesBegan. It must still get ended, not cancelled,
// with a correct location.
TEST_F(Touches, AViewRemovedDuringItsTouchStillHearsTheEnd) {
    struct SelfRemoving : TouchView {
        using TouchView::TouchView;
        void touchesBegan(const TouchSet& t, const Event& e) override {
            TouchView::touchesBegan(t, e);
            removeFromSuperview();
        }
    };
    auto transient = std::make_shared<SelfRemoving>(log, "transient", Rect{300, 300, 40, 40});
    window->addSubview(transient);
    std::weak_ptr<View> weak = transient;
    // With this pointer gone the test no longer owns the view, so after its removal the touch in
    // progress has to keep it alive. The weak pointer then shows that it is let go once the touch
    // is over.
    transient.reset();
    tap({310, 310});
    EXPECT_EQ(log, (EventLog{"transient:began@10,10", "transient:ended@10,10"}));
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace kit
