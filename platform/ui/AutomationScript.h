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
//
//     # a comment; blank lines are skipped
//     tap 确定                 tap the view showing the text "确定"
//     tap "Sign in" 1          ...the second view showing "Sign in"
//     tap class=Button 2       ...the third Button; tag=7 finds by tag; text="a b" by text
//     type "张三"              type into the first responder
//     delete 3                 the delete key, 3 times (once without a count)
//     wait text=OK 10          wait until a view shows "OK", at most 10 s (5 without a limit)
//     advance 0.5              let 0.5 s of the clock pass
//     expect 确定              fail unless a view shows the text
//     snapshot out/screen.png  write the screen as PNG
//
// Arguments are separated by blanks; double quotes keep blanks in an argument, and a backslash in
// quotes keeps the next character as it is.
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
