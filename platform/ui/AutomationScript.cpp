/*
 * Turns a line-based text script into a list of steps and plays them against an AutomationDriver.
 * parse splits the text into lines, tokenizes each and has check vet the words, so a script with
 * one malformed line is rejected before anything is driven. run then turns the same words into
 * driver calls through the same helpers, dereferencing their results untested; this holds because
 * parse stores a step only after check has passed it. Both stop at the first problem and report it
 * in the error string with the script's line number.
 */
#include "platform/ui/AutomationScript.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/graphics/Point.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/Key.h"

#include <charconv>
#include <limits>
#include <cmath>

namespace kit {

namespace {

// The arguments of a line; nothing when a quote is left open.
std::optional<std::vector<std::string>> tokenize(std::string_view line) {
    // Quotes may open in the middle of a token, so text="Log in" becomes the single token text=Log
    // in. A backslash escapes the next character only inside quotes; outside them it is an
    // ordinary character.
    std::vector<std::string> tokens;
    std::string current;
    bool inToken = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                current += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
            // Set at the opening quote, not at the first character, so that "" still yields a
            // token, an empty one.
            inToken = true;
        } else if (c == '#' && !inToken) {
            // A # within a word is kept: item#2 stays one token.
            break;  // a comment to the end of the line
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // A carriage return counts as a blank, so lines ending in CR LF leave no stray
            // character on their last token.
            if (inToken) {
                tokens.push_back(std::move(current));
                current.clear();
                inToken = false;
            }
        } else {
            current += c;
            inToken = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inToken) {
        tokens.push_back(std::move(current));
    }
    return tokens;
}

// The whole text must be a finite number of zero or more. from_chars stops at the first character
// it cannot use, so comparing end with the end of the text refuses "5s"; it also accepts "inf" and
// "nan", which isfinite rules out.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// "2.5" is refused because parsing stops at the dot, and a value too large for long comes back as
// an error. The caller sets the lowest value allowed: 0 for an index, 1 for a count.
std::optional<long> integer(const std::string& text, long minimum) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
        return std::nullopt;
    }
    return value;
}

// A point "X,Y" in screen points.
std::optional<Point> point(const std::string& text) {
    // Each half must be used up entirely: "10,20" gives x 10 and y 20, while "10,20,30" fails
    // because the second number stops at the second comma. Unlike number, this accepts negative
    // coordinates.
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    double x = 0;
    double y = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto first = std::from_chars(begin, begin + comma, x);
    const auto second = std::from_chars(begin + comma + 1, end, y);
    if (first.ec != std::errc() || first.ptr != begin + comma || second.ec != std::errc() || second.ptr != end ||
        !std::isfinite(x) || !std::isfinite(y)) {
        return std::nullopt;
    }
    return Point{x, y};
}

std::optional<AutomationDriver::Direction> direction(const std::string& text) {
    using Direction = AutomationDriver::Direction;
    if (text == "up") return Direction::Up;
    if (text == "down") return Direction::Down;
    if (text == "left") return Direction::Left;
    if (text == "right") return Direction::Right;
    return std::nullopt;
}

// Needs at least one character after the prefix and leaves value alone otherwise. A bare "text="
// therefore does not match, and query looks for those five characters as a text.
bool hasPrefixThenValue(const std::string& token, std::string_view prefix, std::string& value) {
    if (token.size() <= prefix.size() || token.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    value = token.substr(prefix.size());
    return true;
}

// The query of a selector argument and an optional index.
std::optional<ViewQuery> query(const std::string& selector, const std::string* index) {
    ViewQuery query;
    std::string value;
    if (hasPrefixThenValue(selector, "text=", value)) {
        query = ViewQuery::withText(value);
    } else if (hasPrefixThenValue(selector, "class=", value)) {
        query = ViewQuery::withClassName(value);
    } else if (hasPrefixThenValue(selector, "placeholder=", value)) {
        query = ViewQuery::withPlaceholder(value);
    } else if (hasPrefixThenValue(selector, "tag=", value)) {
        // Of the selector forms only this one can be malformed: tag=abc is refused, not searched
        // for as a text. Tags may be negative, hence the minimum.
        const auto tag = integer(value, std::numeric_limits<long>::min());
        if (!tag) {
            return std::nullopt;
        }
        query = ViewQuery::withTag(*tag);
    } else {
        // Without a known prefix the whole selector is the text, so OK and text=OK mean the same.
        // A text that itself begins with a prefix has to be spelled out, as in text=class=A.
        query = ViewQuery::withText(selector);
    }
    if (index) {
        const auto position = integer(*index, 0);
        if (!position) {
            return std::nullopt;
        }
        query.index = static_cast<std::size_t>(*position);
    }
    return query;
}

// The view of a step whose first arguments are a selector and, when there are `withIndex`
// arguments, an index.
std::optional<ViewQuery> queryOf(const std::vector<std::string>& args, std::size_t withIndex) {
    // args must not be empty. The number of arguments decides what the second one means: wait
    // passes 3, so in "wait OK 5" the 5 is the time, while "wait OK 1 5" takes index 1 and waits
    // up to 5 seconds.
    return query(args[0], args.size() == withIndex ? &args[1] : nullptr);
}

// Why an end of a drag is neither a point nor a view selector; empty when it is one.
std::string checkEnd(const std::string& end) {
    // A bare word with a comma is meant as a point; text=... finds a text with a comma.
    const bool meantAsPoint = end.find(',') != std::string::npos && end.find('=') == std::string::npos;
    // "10,abc" is reported here instead of becoming a search for that text when the step runs.
    if (point(end) || (!meantAsPoint && query(end, nullptr))) {
        return {};
    }
    return "not a point or a view selector: " + end;
}

// Why the step cannot run; empty when it can.
std::string check(const AutomationScript::Step& step) {
    // Every command accepted here needs a branch in run, which leaves done true for a command it
    // does not know, so the step would pass having done nothing. Counts are tested before contents
    // because queryOf and args[n - 1] index without checking.
    const auto& args = step.arguments;
    const std::size_t n = args.size();
    const std::string& c = step.command;
    if (c == "tap" || c == "tap-now" || c == "doubletap" || c == "expect" || c == "expect-not" || c == "expect-cut") {
        if (n < 1 || n > 2) return c + " takes a view and an optional index";
        if (!queryOf(args, 2)) return "not a view selector: " + args[0];
    } else if (c == "wait" || c == "wait-gone") {
        if (n < 1 || n > 3) return c + " takes a view, an optional index and an optional time in seconds";
        if (!queryOf(args, 3)) return "not a view selector: " + args[0];
        if (n > 1 && !number(args[n - 1])) return "not a time in seconds: " + args[n - 1];
    } else if (c == "drag") {
        if (n != 3) return "drag takes two points or views and a time in seconds";
        for (const std::string& end : {args[0], args[1]}) {
            if (std::string problem = checkEnd(end); !problem.empty()) return problem;
        }
        if (!number(args[2])) return "not a time in seconds: " + args[2];
    } else if (c == "swipe") {
        if (n < 2 || n > 3) return "swipe takes a view, an optional index and a direction";
        if (!queryOf(args, 3)) return "not a view selector: " + args[0];
        if (!direction(args[n - 1])) return "not up, down, left or right: " + args[n - 1];
    } else if (c == "pinch") {
        if (n < 2 || n > 3) return "pinch takes a view, an optional index and a scale";
        if (!queryOf(args, 3)) return "not a view selector: " + args[0];
        // number lets 0 through, so the scale needs its own lower limit.
        if (const auto scale = number(args[n - 1]); !scale || *scale <= 0) return "not a scale: " + args[n - 1];
    } else if (c == "type") {
        if (n != 1) return "type takes one text";
    } else if (c == "delete") {
        if (n > 1) return "delete takes an optional count";
        if (n == 1 && !integer(args[0], 1)) return "not a count: " + args[0];
    } else if (c == "key") {
        if (n != 1) return "key takes a key name";
        if (!keyChordNamed(args[0])) return "not a key: " + args[0];
    } else if (c == "advance") {
        if (n != 1 || !number(args[0])) return "advance takes a time in seconds";
    } else if (c == "snapshot") {
        if (n != 1) return "snapshot takes a file";
    } else if (c == "lint") {
        // "lint except" with no texts after it is refused too, as n is then 1.
        if (n == 1 || (n > 1 && args[0] != "except")) return "lint takes nothing, or except and the texts it excuses";
    } else {
        return "unknown command: " + c;
    }
    return {};
}

}  // namespace

std::optional<AutomationScript> AutomationScript::parse(std::string_view text, std::string& error) {
    AutomationScript script;
    int lineNumber = 0;
    for (const std::string& line : split(text, "\n")) {
        // Counted before blank and comment lines are skipped, so reported numbers match the lines
        // of the script.
        ++lineNumber;
        const auto tokens = tokenize(line);
        if (!tokens) {
            error = format("line %d: a quote is not closed", lineNumber);
            return std::nullopt;
        }
        if (tokens->empty() || tokens->front().starts_with('#')) {
            continue;
        }
        // begin() + 1 is valid because lines without tokens were skipped above.
        Step step{lineNumber, tokens->front(), {tokens->begin() + 1, tokens->end()}};
        if (const std::string problem = check(step); !problem.empty()) {
            error = format("line %d: %s", lineNumber, problem.c_str());
            return std::nullopt;
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

std::optional<AutomationScript> AutomationScript::load(const std::filesystem::path& file, std::string& error) {
    const auto text = Files::read(file);
    if (!text) {
        error = "the script " + file.string() + " cannot be read";
        return std::nullopt;
    }
    return parse(*text, error);
}

// An empty result has two meanings: no option was given, and error is left untouched, or the
// option lacks its file, and error is set. A caller telling them apart must pass in an empty
// error. The first occurrence of the option decides.
std::optional<std::filesystem::path> AutomationScript::scriptPath(int argc, const char* const* argv,
                                                                 std::string& error) {
    constexpr std::string_view kOption = "--script";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == kOption) {
            // The next argument is taken as the file whatever it looks like, even when it starts
            // with dashes.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                error = "--script needs a file";
                return std::nullopt;
            }
            return std::filesystem::path(argv[i + 1]);
        }
        if (arg.starts_with("--script=")) {
            // The extra 1 skips the equals sign: "--script=a.txt" loses 9 characters and leaves
            // "a.txt".
            const std::string_view file = arg.substr(kOption.size() + 1);
            if (file.empty()) {
                error = "--script needs a file";
                return std::nullopt;
            }
            return std::filesystem::path(file);
        }
    }
    return std::nullopt;
}

bool AutomationScript::run(AutomationDriver& driver, std::string& error) const {
    // An end of a drag: a point, or the centre of a view.
    const auto dragEnd = [&driver](const std::string& end) -> std::optional<Point> {
        // Points are tried first, in the same order as checkEnd: 10,20 is a place in the window,
        // and a view showing that text needs text=10,20.
        if (const auto p = point(end)) {
            return p;
        }
        return driver.touchPoint(*query(end, nullptr), AutomationDriver::Gesture::Drag);
    };
    for (const Step& step : steps_) {
        const auto& args = step.arguments;
        const std::string& c = step.command;
        bool done = true;
        if (c == "tap") {
            done = driver.tap(*queryOf(args, 2));
        } else if (c == "tap-now") {
            done = driver.tapNow(*queryOf(args, 2));
        } else if (c == "doubletap") {
            done = driver.doubleTap(*queryOf(args, 2));
        } else if (c == "expect" || c == "expect-not") {
            done = driver.expectView(*queryOf(args, 2), c == "expect");
        } else if (c == "expect-cut") {
            done = driver.expectCut(*queryOf(args, 2));
        } else if (c == "lint") {
            // The first argument is the word "except" itself and is not passed on.
            done = driver.lint(args.empty() ? std::vector<std::string>{} : std::vector<std::string>(args.begin() + 1, args.end()));
        } else if (c == "wait" || c == "wait-gone") {
            // With more than one argument the last is the time, whether or not an index precedes
            // it.
            done = driver.waitForView(*queryOf(args, 3), args.size() > 1 ? *number(args.back()) : kDefaultWait,
                                      c == "wait");
        } else if (c == "drag") {
            const auto from = dragEnd(args[0]);
            // The second end is looked up only when the first was found, so lastError still
            // explains the first failure. Both are known before the finger goes down.
            const auto to = from ? dragEnd(args[1]) : std::nullopt;
            done = to && driver.drag(*from, *to, *number(args[2]));
        } else if (c == "swipe") {
            done = driver.swipe(*queryOf(args, 3), *direction(args.back()));
        } else if (c == "pinch") {
            done = driver.pinch(*queryOf(args, 3), *number(args.back()));
        } else if (c == "type") {
            done = driver.typeText(args[0]);
        } else if (c == "delete") {
            const long count = args.empty() ? 1 : *integer(args[0], 1);
            // Stops at the first deletion that fails, so its reason is the one reported.
            for (long i = 0; i < count && done; ++i) {
                done = driver.deleteBackward();
            }
        } else if (c == "key") {
            const KeyChord chord = *keyChordNamed(args[0]);
            done = driver.pressKey(chord.key, chord.modifiers);
        } else if (c == "advance") {
            // advance returns nothing, so done stays true and this step cannot fail.
            driver.advance(*number(args[0]));
        } else if (c == "snapshot") {
            done = driver.writeSnapshot(args[0]);
        }
        if (!done) {
            error = format("line %d: %s", step.line, driver.lastError().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace kit
