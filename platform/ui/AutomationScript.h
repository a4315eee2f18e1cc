#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class AutomationDriver;
struct ViewQuery;

// A script for the automation driver: one step a line, run in order until one fails. The client
// runs the file given with `--script FILE` once it has launched, in place of its event loop.
// Before each step but advance, wait and wait-gone, the driver lets the screen come to rest (animations
// end, scrolling stops); a view shows only where it is drawn and not covered; a tap, drag, swipe
// or pinch must reach the view it names (AutomationDriver).
//
//     # a comment; blank lines are skipped, and a # starting a word ends a step's line
//     tap 确定                 tap the view showing the text "确定"
//     tap "Sign in" 1          ...the second such view a finger can reach
//     tap class=Button 2       ...the third Button; tag=7 finds by tag; text="a b" by text;
//                              placeholder=手机号 an empty text field by its placeholder
//     tap-now 确定             a tap at once, while the screen still moves
//     doubletap class=MapView  two taps on the view's centre, 0.1 s apart (a tap's selector)
//     drag 180,500 180,200 0.5 a finger from one point to another (screen points) in 0.5 s;
//                              either end may be a view (tap's selector, no index): its centre
//     swipe class=TableView up a flick from the view's centre: up, down, left or right
//     swipe tag=3 1 left       ...the second view with tag 3
//     pinch tag=9 2            two fingers either side of the view's centre, twice as far apart
//     pinch tag=9 1 0.5        ...the second view with tag 9, half as far apart
//     type "张三"              type into the first responder
//     delete 3                 the delete key, 3 times (once without a count)
//     key return               a key into the first responder: return, tab, escape,
//                              backspace, up, down, left, right, home, end; shift+ and ctrl+
//                              hold those keys: shift+left, ctrl+a, ctrl+c, ctrl+v, ctrl+x
//     wait text=OK 10          wait until a view shows "OK", at most 10 s (5 without a limit)
//     wait OK 1 10             ...until a second view shows "OK"
//     wait-gone class=HeadsUpView 10  wait until no such view shows (a progress overlay has gone)
//     advance 0.5              let 0.5 s of the clock pass
//     expect 确定              fail unless a view shows the text drawn whole (an index as for
//                              tap): a text cut by its bounds or a clipping superview fails
//     expect-not 错误          fail while a view shows the text (an index as for tap)
//     expect-cut "长的名字"    fail unless the text shows cut (an ellipsis, or clipped), as some
//                              layouts ask
//     snapshot out/screen.png  write the screen as PNG
//     lint                     fail listing what a look over the screen finds: a text cut without
//                              an ellipsis, a text partly outside the window, two texts drawn over
//                              each other, a control whose touch another control takes
//     lint except 热门 Button  ...findings that name these texts or classes aside
//
// Arguments are separated by blanks; double quotes keep blanks in an argument, and a backslash in
// quotes keeps the next character as it is. Times are seconds of the loop's clock: under the
// manual clock of a headless test, a script takes no wall time.
class AutomationScript {
public:
    struct Step {
        int line = 0;
        std::string command;
        std::vector<std::string> arguments;
    };

    static constexpr double kDefaultWait = 5;

    // Nothing, with the line and the reason in `error`, for a script that does not parse.
    static std::optional<AutomationScript> parse(std::string_view text, std::string& error);
    static std::optional<AutomationScript> load(const std::filesystem::path& file, std::string& error);

    // The file of `--script FILE` or `--script=FILE` among the arguments; nothing without one, and
    // nothing with `error` set when the option has no file.
    static std::optional<std::filesystem::path> scriptPath(int argc, const char* const* argv, std::string& error);

    const std::vector<Step>& steps() const { return steps_; }

    // Runs the steps; stops at the first that fails and returns false, with its line and the
    // driver's reason in `error`.
    bool run(AutomationDriver& driver, std::string& error) const;

private:
    std::vector<Step> steps_;
};

}  // namespace kit
