#pragma once

#include "platform/graphics/Image.h"

#include <cstddef>
#include <filesystem>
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
// field's text), those of a class (the name without its namespace: "Button", "TabBarButton", or
// the client's own class names) or those with a tag. With several, `index` picks one, in the
// order of the view tree (a view before its subviews, subviews in their order).
struct ViewQuery {
    enum class Kind { Text, ClassName, Tag };

    Kind kind = Kind::Text;
    std::string value;
    long tag = 0;
    std::size_t index = 0;

    static ViewQuery withText(std::string text, std::size_t index = 0);
    static ViewQuery withClassName(std::string name, std::size_t index = 0);
    static ViewQuery withTag(long tag, std::size_t index = 0);
    // "text "OK"", "class Button #2", "tag 7".
    std::string description() const;
};

// Drives the application's window for end-to-end tests the way UI test tools on phones do: it
// finds the views that show, taps them through the same pointer a person's finger goes through
// (so hit-testing, gesture recognizers and controls decide what happens), types into the first
// responder as the keyboard does, lets the run loop's clock move on or waits for a view to show,
// and writes what the screen shows. Under a manual clock, waiting moves the clock; under the
// system clock it waits for real. Every operation runs the work it causes and draws the frame.
// The objects given must outlive the driver (a host's window, pointer and compositor). Main
// thread only.
class AutomationDriver {
public:
    // How often waitForView looks.
    static constexpr double kPollInterval = 1.0 / 60;

    AutomationDriver(Window& window, PointerInput& pointer, Compositor& compositor, RunLoop& loop);

    // The views that match and show, in tree order.
    std::vector<std::shared_ptr<View>> findViews(const ViewQuery& query) const;
    // The query's index-th match; null when there is none.
    std::shared_ptr<View> findView(const ViewQuery& query) const;

    // Whether the view shows: it is in the window, neither it nor a superview is hidden or almost
    // transparent, and part of it lies within the window.
    static bool isShown(const View& view);
    // What text the view shows, for the kinds that show one.
    static std::optional<std::string> textOf(const View& view);
    // The view's class name without its namespace.
    static std::string classNameOf(const View& view);

    // Taps the centre of the view. Refused (false, see lastError) when the view does not show or
    // something else (not the view, its subviews or its superviews) would take the touch there.
    bool tap(const ViewQuery& query);
    bool tap(const View& view);
    // Text and the delete key for the first responder; false when there is none.
    bool typeText(std::string_view text);
    bool deleteBackward();
    // Runs the loop for that much of its clock's time.
    void advance(double seconds);
    // Runs the loop until a view of the query shows, or `timeout` seconds of the clock have passed.
    bool waitForView(const ViewQuery& query, double timeout);

    // The screen after the pending work; written as PNG by writeSnapshot.
    ImagePtr snapshot();
    bool writeSnapshot(const std::filesystem::path& file);

    // Why the last operation that failed did.
    const std::string& lastError() const { return lastError_; }

private:
    void settle();
    bool fail(std::string message);

    Window& window_;
    PointerInput& pointer_;
    Compositor& compositor_;
    RunLoop& loop_;
    std::string lastError_;
};

}  // namespace kit
