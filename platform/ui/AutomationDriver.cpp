/*
 * Plays a user at one window: it finds views by query, checks how they are drawn, and sends
 * pointer and keyboard input while running the loop and rendering frames itself. A touch goes from
 * the query to the matching views, to a shown point of one of them, to a hit test that the point
 * reaches it, and then to drag(). Most checks and inputs first call waitForIdle(); tapNow(),
 * drag(), advance() and waitForView() work on a screen that may still move. Failures go through
 * fail(), which keeps the message in lastError_.
 */
#include "platform/ui/AutomationDriver.h"

#include <chrono>

#include "platform/core/Files.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RollingCounterView.h"
#include "platform/ui/ScreenInspector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace kit {

namespace {

// Views fainter than this are passed over with their whole subtree, as hidden ones are.
constexpr double kMinimumShownAlpha = 0.01;

// Texts must be equal in full. A view without a text matches no text query, not even an empty one,
// and a placeholder counts only while its field is empty.
bool matches(const View& view, const ViewQuery& query) {
    switch (query.kind) {
        case ViewQuery::Kind::Text: {
            const auto text = AutomationDriver::textOf(view);
            return text && *text == query.value;
        }
        case ViewQuery::Kind::ClassName:
            return AutomationDriver::classNameOf(view) == query.value;
        case ViewQuery::Kind::Tag:
            return view.tag() == query.tag;
        case ViewQuery::Kind::Placeholder: {
            const auto* field = dynamic_cast<const TextField*>(&view);
            return field && field->text().empty() && field->placeholder() == query.value;
        }
    }
    return false;
}

// Walks depth first, a view before its subviews and those in their own order. This order is what a
// query's index counts in.
void collect(const std::shared_ptr<View>& view, const ViewQuery& query, const ScreenInspector& screen,
             std::vector<std::shared_ptr<View>>& found) {
    if (view->isHidden() || view->alpha() < kMinimumShownAlpha) {
        return;
    }
    // A view that does not match or show is left out alone; its subviews are still searched,
    // unlike those of a hidden one.
    if (matches(*view, query) && screen.isShown(*view)) {
        found.push_back(view);
    }
    for (const auto& subview : view->subviews()) {
        collect(subview, query, screen, found);
    }
}

bool takesTaps(const GestureRecognizer& recognizer) {
    return dynamic_cast<const TapGestureRecognizer*>(&recognizer) ||
           dynamic_cast<const LongPressGestureRecognizer*>(&recognizer);
}

// What handles a gesture for the view: the nearest of it and its superviews that is a control or
// a cell, has an enabled gesture recognizer for it, or (a drag) scrolls.
const View* handlerOf(const View* view, AutomationDriver::Gesture gesture) {
    const bool drag = gesture == AutomationDriver::Gesture::Drag;
    for (; view; view = view->superview().get()) {
        if (dynamic_cast<const Control*>(view) || dynamic_cast<const TableViewCell*>(view) ||
            dynamic_cast<const CollectionViewCell*>(view) || (drag && dynamic_cast<const ScrollView*>(view))) {
            return view;
        }
        // A drag may be meant for whichever recognizer is enabled, but a still touch only for a
        // tap or long press. A view with just another kind is passed over for a tap, and the
        // search goes on upward.
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->isEnabled() && (drag || takesTaps(*recognizer))) return view;
        }
    }
    return nullptr;
}

// A view that takes a touch, by its class and, for a plain one, the nearest superview of a class
// of its own ("View in ZVFailureIndicator"), which tells where it comes from.
std::string describeHit(const View& hit) {
    std::string text = AutomationDriver::classNameOf(hit);
    // A view with a class of its own is named alone, as the loop then never starts. A plain one
    // with only plain superviews stays "View".
    for (auto superview = hit.superview(); text == "View" && superview; superview = superview->superview()) {
        const std::string name = AutomationDriver::classNameOf(*superview);
        if (name != "View") {
            return text + " in " + name;
        }
    }
    return text;
}

}  // namespace

ViewQuery ViewQuery::withText(std::string text, std::size_t index) {
    return {Kind::Text, std::move(text), 0, index};
}

ViewQuery ViewQuery::withClassName(std::string name, std::size_t index) {
    return {Kind::ClassName, std::move(name), 0, index};
}

ViewQuery ViewQuery::withTag(long tag, std::size_t index) {
    return {Kind::Tag, {}, tag, index};
}

ViewQuery ViewQuery::withPlaceholder(std::string placeholder, std::size_t index) {
    return {Kind::Placeholder, std::move(placeholder), 0, index};
}

std::string ViewQuery::description() const {
    std::string text;
    switch (kind) {
        case Kind::Text: text = "text \"" + value + "\""; break;
        case Kind::ClassName: text = "class " + value; break;
        case Kind::Tag: text = format("tag %ld", tag); break;
        case Kind::Placeholder: text = "placeholder \"" + value + "\""; break;
    }
    // The index counts from zero and shows only above it: the second "OK" reads text "OK" #1.
    if (index > 0) {
        text += format(" #%zu", index);
    }
    return text;
}

// All four are kept as references and must outlive the driver.
AutomationDriver::AutomationDriver(Window& window, PointerInput& pointer, Compositor& compositor, RunLoop& loop)
    : window_(window), pointer_(pointer), compositor_(compositor), loop_(loop) {}

// Finding.

std::optional<std::string> AutomationDriver::textOf(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        return label->text();
    }
    if (const auto* button = dynamic_cast<const Button*>(&view)) {
        return button->currentTitle();
    }
    if (const auto* counter = dynamic_cast<const RollingCounterView*>(&view)) {
        return counter->text();  // the number it comes to rest on
    }
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        // What the field shows: a secure entry shows dots, never the text itself.
        return field->displayedText();
    }
    return std::nullopt;
}

std::string AutomationDriver::classNameOf(const View& view) { return ScreenInspector::classNameOf(view); }

bool AutomationDriver::isShown(const View& view) const { return ScreenInspector(window_).isShown(view); }

std::vector<std::shared_ptr<View>> AutomationDriver::findViews(const ViewQuery& query) const {
    const ScreenInspector screen(window_);
    std::vector<std::shared_ptr<View>> found;
    for (const auto& subview : window_.subviews()) {
        collect(subview, query, screen, found);
    }
    return found;
}

std::shared_ptr<View> AutomationDriver::findView(const ViewQuery& query) const {
    const auto found = findViews(query);
    return query.index < found.size() ? found[query.index] : nullptr;
}

std::shared_ptr<View> AutomationDriver::matchOrFail(const ViewQuery& query) {
    auto view = findView(query);
    if (!view) {
        fail("no view shows " + query.description());
    }
    return view;
}

// Checking.

bool AutomationDriver::fail(std::string message) {
    // The false result lets callers that return bool report and leave in one statement; those that
    // return a view or a point call this and then return nothing.
    lastError_ = std::move(message);
    return false;
}

// Pending work runs before the frame, so the frame shows what that work changed.
void AutomationDriver::settle() {
    loop_.runUntilIdle();
    compositor_.renderFrame();
}

// Steps the loop by the poll interval until no animation is left, for at most kIdleBound seconds
// on the loop's own clock. An animation that never ends therefore makes this fail, and with it the
// calls that wait here first.
bool AutomationDriver::waitForIdle() {
    const Clock& clock = loop_.clock();
    const Clock::TimePoint deadline = clock.now() + kit::seconds(kIdleBound);
    settle();
    for (;;) {
        // Only motions under this window's layer count. They are looked at before the deadline, so
        // a screen that comes to rest in the last step still passes.
        const auto motions = AnimationEngine::shared().motionsUnder(window_.layer());
        if (motions.empty()) {
            return true;
        }
        if (clock.now() >= deadline) {
            std::string moving;
            for (const auto& motion : motions) {
                // A motion is named by the view behind its layer and its key, by "a layer" when
                // the layer has no view as delegate, and by the key alone when it has no layer.
                const auto* view = motion.layer ? dynamic_cast<const View*>(motion.layer->delegate()) : nullptr;
                moving += (moving.empty() ? "" : ", ") +
                          (motion.layer ? (view ? classNameOf(*view) : std::string("a layer")) + " " + motion.key
                                        : motion.key);
            }
            return fail(format("the screen did not come to rest within %g s: %s still moves", kIdleBound, moving.c_str()));
        }
        loop_.runFor(kit::seconds(kPollInterval));
        settle();
    }
}

bool AutomationDriver::expectView(const ViewQuery& query, bool shown) {
    if (!waitForIdle()) {
        return false;
    }
    const auto view = findView(query);
    // For an expected absence, a view that is only partly drawn still counts as present and fails.
    if (!shown) {
        return view ? fail("a view shows " + query.description()) : true;
    }
    if (!view) {
        return fail("no view shows " + query.description());
    }
    const auto check = ScreenInspector(window_).checkText(*view);
    // A view without text gives no check, and being found is then enough. One with text must also
    // be drawn whole.
    if (check && check->drawing != ScreenInspector::Drawing::Whole) {
        return fail(query.description() + " is not drawn whole: " + check->reason);
    }
    return true;
}

bool AutomationDriver::expectCut(const ViewQuery& query) {
    if (!waitForIdle()) {
        return false;
    }
    const auto view = matchOrFail(query);
    if (!view) {
        return false;
    }
    const auto check = ScreenInspector(window_).checkText(*view);
    // A view without text fails here, while expectView() accepts it: with no text there is nothing
    // to be cut.
    if (!check) {
        return fail(query.description() + " shows no text");
    }
    if (check->drawing == ScreenInspector::Drawing::Whole) {
        return fail(query.description() + " is drawn whole");
    }
    return true;
}

bool AutomationDriver::lint(const std::vector<std::string>& excused) {
    if (!waitForIdle()) {
        return false;
    }
    std::string found;
    for (const auto& finding : ScreenInspector(window_).lint()) {
        // One excused subject is enough: a finding about "A" and "B" is dropped when the list
        // holds only "B".
        const bool isExcused = std::any_of(finding.subjects.begin(), finding.subjects.end(), [&](const std::string& s) {
            return std::find(excused.begin(), excused.end(), s) != excused.end();
        });
        if (!isExcused) {
            found += (found.empty() ? "" : "; ") + finding.message;
        }
    }
    return found.empty() || fail("lint: " + found);
}

// Touching.

std::string AutomationDriver::whyMissed(const View& view, Point point, Gesture gesture) const {
    // An empty answer means that the touch arrives. A hit on the view itself or on something
    // inside it settles that at once.
    const View* hit = window_.hitTest(point, nullptr);
    if (hit && (hit == &view || hit->isDescendantOfView(&view))) {
        return {};
    }
    // A touch on what handles the view's touches (the button of its title, the cell of its text,
    // the view of a recognizer) reaches it; one that another view takes does not.
    const View* handler = handlerOf(&view, gesture);
    // For a label inside a button the hit may be the button: both lead to the same handler, so the
    // touch counts. The test for a null handler keeps two views that nothing handles from passing
    // as a match.
    if (hit && handler && handlerOf(hit, gesture) == handler) {
        return {};
    }
    if (!hit) {
        return "nothing takes a touch there";
    }
    // The hit is a superview here, with a handler other than the view's own or with none.
    if (view.isDescendantOfView(hit)) {
        return "the " + classNameOf(*hit) + " that holds it would swallow the touch";
    }
    return "another view (" + describeHit(*hit) + ") would take the touch";
}

std::optional<Point> AutomationDriver::touchPoint(const ViewQuery& query, Gesture gesture) {
    if (!waitForIdle()) {
        return std::nullopt;
    }
    return touchPointAtRest(query, gesture);
}

std::optional<Point> AutomationDriver::touchPointAtRest(const ViewQuery& query, Gesture gesture) {
    const auto found = findViews(query);
    if (query.index >= found.size()) {
        fail("no view shows " + query.description());
        return std::nullopt;
    }
    // Screens underneath (another tab, the screen below a pushed one) may hold views that match
    // too: the query's index counts the views a finger can reach. When none can, the reason given
    // is the one of the view the index names among all.
    const ScreenInspector screen(window_);
    // Counts only views that can be touched: with three matches, the first of them covered, index
    // 1 gives the point of the third.
    std::size_t reachable = 0;
    for (const auto& view : found) {
        const auto point = screen.shownPoint(*view);
        if (!point || !whyMissed(*view, *point, gesture).empty()) continue;
        if (reachable++ == query.index) return point;
    }
    // Looks at the named view alone, mainly to record why it cannot be touched. If it can be, its
    // point is used after all: when only the second of three matches is reachable, index 1 ends
    // the loop without a result but succeeds here.
    return touchPointAtRest(*found[query.index], gesture);
}

std::optional<Point> AutomationDriver::touchPoint(const View& view, Gesture gesture) {
    if (!waitForIdle()) {
        return std::nullopt;
    }
    return touchPointAtRest(view, gesture);
}

std::optional<Point> AutomationDriver::touchPointAtRest(const View& view, Gesture gesture) {
    // Runs once more, so the point and the hit test come from the latest layout, also when the
    // caller has just waited.
    settle();
    const auto point = ScreenInspector(window_).shownPoint(view);
    if (!point) {
        fail("the view does not show");
        return std::nullopt;
    }
    if (std::string why = whyMissed(view, *point, gesture); !why.empty()) {
        fail(classNameOf(view) + " cannot be touched: " + why);
        return std::nullopt;
    }
    return point;
}

// A tap is a drag of no length and no duration, which sends a press and a release without a move
// between them.
bool AutomationDriver::tap(const ViewQuery& query) {
    const auto point = touchPoint(query);
    return point && drag(*point, *point, 0);
}

// Does not wait for animations, so it can touch something while it moves; the point is where the
// view shows after one settled frame.
bool AutomationDriver::tapNow(const ViewQuery& query) {
    settle();
    const auto point = touchPointAtRest(query, Gesture::Tap);
    return point && drag(*point, *point, 0);
}

bool AutomationDriver::doubleTap(const ViewQuery& query) {
    const auto point = touchPoint(query);
    if (!point || !drag(*point, *point, 0)) return false;
    // The second tap reuses the first point and does not wait for rest, since waiting out an
    // animation started by the first could stretch the gap between them.
    loop_.runFor(kit::seconds(kDoubleTapGap));
    return drag(*point, *point, 0);
}

bool AutomationDriver::tap(const View& view) {
    const auto point = touchPoint(view);
    return point && drag(*point, *point, 0);
}

namespace {

Point between(Point from, Point to, double fraction) {
    return {from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction};
}

}  // namespace

// Spreads the duration over equal steps no longer than the poll interval and calls move after
// each: 2.5 intervals give 3 steps, with fractions 1/3, 2/3 and 1.
void AutomationDriver::inFrames(double seconds, const std::function<void(double fraction)>& move) {
    // NaN, infinite and negative durations count as zero, which leaves a single move(1) and no
    // time passing.
    const double duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // The small subtraction absorbs rounding: a quotient of 12.0000000000001 gives 12 steps, not
    // 13.
    const int frames = duration > 0 ? static_cast<int>(std::ceil(duration / kPollInterval - 1e-9)) : 0;
    for (int frame = 1; frame <= frames; ++frame) {
        // Time passes before the move, so successive positions reach the recognizers at later
        // times.
        loop_.runFor(kit::seconds(duration / frames));
        move(static_cast<double>(frame) / frames);
    }
    if (frames == 0) {
        move(1);
    }
}

// Touches at the given points without checking what lies there; callers that start from a view get
// the point from touchPoint() or touchPointAtRest(). It returns true in each case, so it can end
// their conditions.
bool AutomationDriver::drag(Point from, Point to, double seconds) {
    settle();
    pointer_.press(from);
    // The press is handled before the first move or the release follows.
    loop_.runUntilIdle();
    // Equal points with a positive duration make a held touch: the pointer keeps reporting the
    // same place while time passes.
    if (from != to || seconds > 0) {
        inFrames(seconds, [&](double fraction) { pointer_.move(between(from, to, fraction)); });
    }
    loop_.runUntilIdle();
    pointer_.release(to);
    settle();
    return true;
}

bool AutomationDriver::swipe(const ViewQuery& query, Direction direction) {
    const auto from = touchPoint(query, Gesture::Drag);
    if (!from) {
        return false;
    }
    // Directions name the way the finger goes, with y growing downward. Only the starting point
    // was checked; the end may lie over another view or outside the window.
    Point to = *from;
    switch (direction) {
        case Direction::Up: to.y -= kSwipeDistance; break;
        case Direction::Down: to.y += kSwipeDistance; break;
        case Direction::Left: to.x -= kSwipeDistance; break;
        case Direction::Right: to.x += kSwipeDistance; break;
    }
    return drag(*from, to, kSwipeDuration);
}

bool AutomationDriver::pinch(const ViewQuery& query, double scale) {
    // Zero would bring both fingers to one point, and NaN fails the first test.
    if (!std::isfinite(scale) || scale <= 0) {
        return fail("a pinch needs a positive scale");
    }
    if (!waitForIdle()) {
        return false;
    }
    // The view itself is needed for its size, so here the index counts all matches, not just those
    // that can be touched.
    const auto view = matchOrFail(query);
    if (!view) {
        return false;
    }
    const auto center = touchPointAtRest(*view, Gesture::Drag);
    if (!center) {
        return false;
    }
    const Size size = view->bounds().size;
    // Half the distance between the fingers at the start, which is at most half the view's shorter
    // side. For a view of 80 by 200, with kPinchSpan no smaller than 40, this is 20: the fingers
    // start 40 apart, and a scale of 2 ends with them 80 apart.
    const double start = std::min(kPinchSpan, std::min(size.width, size.height) / 2) / 2;
    const auto fingers = [&](double half) {
        return std::pair{Point{center->x - half, center->y}, Point{center->x + half, center->y}};
    };
    auto points = fingers(start);  // a pair, not bindings: the lambda below updates it
    pointer_.press({{0, points.first}, {1, points.second}});
    loop_.runUntilIdle();
    inFrames(kPinchDuration, [&](double fraction) {
        // The factor goes evenly from 1 to the scale: halfway to 2 it is 1.5. The stored pair is
        // also where the fingers lift.
        points = fingers(start * (1 + (scale - 1) * fraction));
        pointer_.move({{0, points.first}, {1, points.second}});
    });
    loop_.runUntilIdle();
    pointer_.release({{0, points.first}, {1, points.second}});
    settle();
    return true;
}

// Typing.

bool AutomationDriver::typeText(std::string_view text) {
    if (!waitForIdle()) {
        return false;
    }
    // Asked for after the wait, since focus can change while an animation or pending work
    // finishes.
    Responder* responder = window_.firstResponder();
    if (!responder) {
        return fail("nothing takes keyboard input");
    }
    // The whole text arrives as one insertion, not key by key.
    responder->insertText(std::string(text));
    settle();
    return true;
}

bool AutomationDriver::deleteBackward() {
    if (!waitForIdle()) {
        return false;
    }
    Responder* responder = window_.firstResponder();
    if (!responder) {
        return fail("nothing takes keyboard input");
    }
    responder->deleteBackward();
    settle();
    return true;
}

bool AutomationDriver::pressKey(Key key, KeyModifiers modifiers) {
    if (!waitForIdle()) {
        return false;
    }
    Responder* responder = window_.firstResponder();
    if (!responder) {
        return fail("nothing takes keyboard input");
    }
    // The result true says that the key was delivered, not that the responder did something with
    // it.
    responder->keyPressed(key, modifiers);
    settle();
    return true;
}

// Time.

void AutomationDriver::advance(double seconds) {
    // Zero, negative and NaN values move no time but still settle the screen.
    if (seconds > 0) {
        loop_.runFor(kit::seconds(seconds));
    }
    settle();
}

// Polls without asking for rest, so it also works while something on the screen keeps moving. The
// condition is tested before the deadline, so a timeout of 0 still gets one look.
bool AutomationDriver::waitForView(const ViewQuery& query, double timeout, bool shown) {
    const Clock& clock = loop_.clock();
    const Clock::TimePoint deadline = clock.now() + kit::seconds(timeout);
    const auto done = [&] { return (findView(query) != nullptr) == shown; };
    settle();
    while (!done()) {
        if (clock.now() >= deadline) {
            // What other threads post (network replies) takes real time whatever a manual clock
            // says: when asked to, wait for it, without moving the clock.
            if (clock.isManual() && otherThreadsBound_.count() > 0 &&
                loop_.runUntil(
                    [&] {
                        settle();
                        return done();
                    },
                    otherThreadsBound_)) {
                return true;
            }
            // Both message forms take the query first and the seconds second, so they can share
            // the arguments.
            return fail(format(shown ? "no view showed %s within %g s" : "a view still showed %s after %g s",
                               query.description().c_str(), timeout));
        }
        loop_.runFor(kit::seconds(kPollInterval));
        settle();
    }
    return true;
}

// The screen.

ImagePtr AutomationDriver::snapshot() {
    if (!waitForIdle()) {
        return nullptr;
    }
    return compositor_.snapshot();
}

bool AutomationDriver::writeSnapshot(const std::filesystem::path& file) {
    const ImagePtr image = snapshot();
    if (!image) {
        return false;
    }
    const auto png = image->pngData();
    if (!png) {
        return fail("the screen could not be encoded as PNG");
    }
    // A view into the encoded data, which must live until the write is done. The explicit length
    // keeps zero bytes in the image from ending it early.
    const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!Files::writeAtomically(file, bytes)) {
        return fail("the screen could not be written to " + file.string());
    }
    return true;
}

}  // namespace kit
