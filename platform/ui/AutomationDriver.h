#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/ui/Key.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Compositor;
class PointerInput;
class RunLoop;
class View;
class Window;

// Which views to find: those showing a text (a label's text, a button's current title, a text
// field's text as it shows, dots for secure entry), those of a class (the name without its namespace: "Button", "TabBarButton", or
// the client's own class names), those with a tag, or empty text fields showing a placeholder.
// With several, `index` picks one, in the order of the view tree (a view before its subviews,
// subviews in their order).
struct ViewQuery {
    enum class Kind { Text, ClassName, Tag, Placeholder };

    Kind kind = Kind::Text;
    std::string value;
    long tag = 0;
    std::size_t index = 0;

    static ViewQuery withText(std::string text, std::size_t index = 0);
    static ViewQuery withClassName(std::string name, std::size_t index = 0);
    static ViewQuery withTag(long tag, std::size_t index = 0);
    static ViewQuery withPlaceholder(std::string placeholder, std::size_t index = 0);
    // "text "OK"", "class Button #2", "tag 7", "placeholder "Name"".
    std::string description() const;
};

// Drives the application's window for end-to-end tests the way UI test tools on phones do, and
// sees what a person sees (ScreenInspector):
// - before each action and each check it lets the run loop go idle and what moves on the screen
//   (animations that end, scrolling) come to rest, on the loop's clock and at most kIdleBound;
//   the `...Now` variants act at once, for tests that must act while something moves;
// - a view shows where its presentation values and opacities put it inside the window and opaque
//   views in front do not cover it wholly;
// - a tap, drag, swipe or pinch on a view passes only when the touch reaches the view, a view
//   inside it, or what handles touches for it (the control or cell that holds it, a view whose
//   gesture recognizer takes it); a container that swallows it fails the step with its class;
// - `expectView` passes only when the text is drawn whole; `expectCut` states a text drawn cut;
// - `lint` looks over the whole screen (ScreenInspector::lint).
// It taps, drags, swipes and pinches through the same pointer a person's fingers go through (so
// hit-testing, gesture recognizers and controls decide what happens), types and presses keys into
// the first responder as the keyboard does, lets the run loop's clock move on or waits for a view
// to show, and writes what the screen shows. Gestures move their fingers once a frame of the loop's
// clock. Under a manual clock, gestures and waits move the clock and take no time; under the
// system clock they take their time for real. A test whose client talks to a server under a manual
// clock lets waits whose time is spent go on in real time for what other threads post
// (waitForOtherThreads). Every operation runs the work it causes and draws the frame.
// The objects given must outlive the driver (a host's window, pointer and compositor). Main
// thread only.
class AutomationDriver {
public:
    // How often waitForView looks, and how often a gesture moves its fingers.
    static constexpr double kPollInterval = 1.0 / 60;
    // The longest the screen may keep moving before an action or a check: past it the step fails.
    static constexpr double kIdleBound = 10;
    // A swipe: a flick this far from the view's centre, this quickly.
    static constexpr double kSwipeDistance = 100;
    static constexpr double kSwipeDuration = 0.1;
    // A pinch: two fingers level with the view's centre, at most this far apart at first (half the
    // view's shorter side when that is less), moving for this long.
    static constexpr double kPinchSpan = 100;
    static constexpr double kPinchDuration = 0.5;
    // The time between the two taps of a double tap.
    static constexpr double kDoubleTapGap = 0.1;

    enum class Direction { Up, Down, Left, Right };

    AutomationDriver(Window& window, PointerInput& pointer, Compositor& compositor, RunLoop& loop);

    // The views that match and show, in tree order (as the screen stands: no waiting).
    std::vector<std::shared_ptr<View>> findViews(const ViewQuery& query) const;
    // The query's index-th match; null when there is none.
    std::shared_ptr<View> findView(const ViewQuery& query) const;

    // Whether some of the view shows (see above).
    bool isShown(const View& view) const;
    // What text the view shows, for the kinds that show one (a secure text field's dots).
    static std::optional<std::string> textOf(const View& view);
    // The view's class name without its namespace.
    static std::string classNameOf(const View& view);

    // Once the screen is at rest: whether a view of the query shows (shown), its text drawn whole
    // when it shows one, or none does (!shown). False, with the reason in lastError, otherwise.
    bool expectView(const ViewQuery& query, bool shown);
    // Once the screen is at rest: whether the view of the query shows its text cut (shortened
    // with an ellipsis, or clipped), as some layouts ask.
    bool expectCut(const ViewQuery& query);
    // Once the screen is at rest: whether a look over it finds nothing (ScreenInspector::lint),
    // findings naming one of `excused` (a text, or a class name) aside. The reason lists each.
    bool lint(const std::vector<std::string>& excused = {});

    // Lets the run loop go idle and what moves on the screen come to rest (at most kIdleBound of
    // the clock); false, with what still moves in lastError, when it does not.
    bool waitForIdle();

    // Taps the view (its centre, or the middle of what shows of it). Refused (false, see
    // lastError) when it does not show or the touch would not reach it.
    bool tap(const ViewQuery& query);
    bool tap(const View& view);
    // ...at once, without waiting for the screen to come to rest.
    bool tapNow(const ViewQuery& query);
    // What a gesture on a view needs to count as reaching it: a tap, what handles taps for it; a
    // drag, what handles drags (a scroll view, any gesture recognizer, a control, a cell).
    enum class Gesture { Tap, Drag };
    // Where a finger on the view lands, once the screen is at rest. Nothing (see lastError) when
    // the view does not show or the touch would not reach it. For a query, the index counts the
    // matching views a finger can reach.
    std::optional<Point> touchPoint(const ViewQuery& query, Gesture gesture = Gesture::Tap);
    std::optional<Point> touchPoint(const View& view, Gesture gesture = Gesture::Tap);
    // Two taps on the view, kDoubleTapGap apart (a double tap).
    bool doubleTap(const ViewQuery& query);
    // One finger down at `from`, moved to `to` at an even pace over `seconds` of the clock, and
    // lifted there. Points are in the window.
    bool drag(Point from, Point to, double seconds);
    // A flick from the view's centre in the direction (kSwipeDistance in kSwipeDuration).
    bool swipe(const ViewQuery& query, Direction direction);
    // Two fingers either side of the view's centre, moved apart (scale above 1) or together until
    // their distance is `scale` times what it was (kPinchDuration), then lifted.
    bool pinch(const ViewQuery& query, double scale);
    // Text and the delete key for the first responder; false when there is none.
    bool typeText(std::string_view text);
    bool deleteBackward();
    bool pressKey(Key key, KeyModifiers modifiers = {});
    // Runs the loop for that much of its clock's time.
    void advance(double seconds);
    // Runs the loop until a view of the query shows (or, with !shown, until none does), or
    // `timeout` seconds of the clock have passed.
    bool waitForView(const ViewQuery& query, double timeout, bool shown = true);
    // Under a manual clock, a wait whose clock time is spent then waits up to `bound` of real time
    // for what other threads post (none by default): for tests whose client talks to a server.
    void waitForOtherThreads(std::chrono::milliseconds bound) { otherThreadsBound_ = bound; }

    // The screen once at rest; written as PNG by writeSnapshot.
    ImagePtr snapshot();
    bool writeSnapshot(const std::filesystem::path& file);

    // Why the last operation that failed did.
    const std::string& lastError() const { return lastError_; }

private:
    // Why a touch on the view at `point` would not reach it; empty when it would.
    std::string whyMissed(const View& view, Point point, Gesture gesture) const;
    std::optional<Point> touchPointAtRest(const ViewQuery& query, Gesture gesture);
    std::optional<Point> touchPointAtRest(const View& view, Gesture gesture);
    // The query's index-th match, or nothing with the reason in lastError.
    std::shared_ptr<View> matchOrFail(const ViewQuery& query);
    void settle();
    bool fail(std::string message);
    // Runs the loop for `seconds` in frames of about kPollInterval, calling `move` after each
    // with the fraction of the time gone (once with 1 when there is no time).
    void inFrames(double seconds, const std::function<void(double fraction)>& move);

    Window& window_;
    PointerInput& pointer_;
    Compositor& compositor_;
    RunLoop& loop_;
    std::string lastError_;
    std::chrono::milliseconds otherThreadsBound_{0};
};

}  // namespace kit
