#include "platform/ui/AutomationScript.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/ui/AutomationDriver.h"

#include <charconv>
#include <limits>
#include <cmath>

namespace kit {

namespace {

// The arguments of a line; nothing when a quote is left open.
std::optional<std::vector<std::string>> tokenize(std::string_view line) {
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
            inToken = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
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

std::optional<double> number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> integer(const std::string& text, long minimum) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
        return std::nullopt;
    }
    return value;
}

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
    } else if (hasPrefixThenValue(selector, "tag=", value)) {
        const auto tag = integer(value, std::numeric_limits<long>::min());
        if (!tag) {
            return std::nullopt;
        }
        query = ViewQuery::withTag(*tag);
    } else {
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

// Why the step cannot run; empty when it can.
std::string check(const AutomationScript::Step& step) {
    const auto& args = step.arguments;
    const std::size_t n = args.size();
    const std::string& c = step.command;
    if (c == "tap" || c == "expect") {
        if (n < 1 || n > 2) return c + " takes a view and an optional index";
        if (!query(args[0], n == 2 ? &args[1] : nullptr)) return "not a view selector: " + args[0];
    } else if (c == "wait") {
        if (n < 1 || n > 2) return "wait takes a view and an optional time in seconds";
        if (!query(args[0], nullptr)) return "not a view selector: " + args[0];
        if (n == 2 && !number(args[1])) return "not a time in seconds: " + args[1];
    } else if (c == "type") {
        if (n != 1) return "type takes one text";
    } else if (c == "delete") {
        if (n > 1) return "delete takes an optional count";
        if (n == 1 && !integer(args[0], 1)) return "not a count: " + args[0];
    } else if (c == "advance") {
        if (n != 1 || !number(args[0])) return "advance takes a time in seconds";
    } else if (c == "snapshot") {
        if (n != 1) return "snapshot takes a file";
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
        ++lineNumber;
        const auto tokens = tokenize(line);
        if (!tokens) {
            error = format("line %d: a quote is not closed", lineNumber);
            return std::nullopt;
        }
        if (tokens->empty() || tokens->front().starts_with('#')) {
            continue;
        }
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

std::optional<std::filesystem::path> AutomationScript::scriptPath(int argc, const char* const* argv,
                                                                 std::string& error) {
    constexpr std::string_view kOption = "--script";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == kOption) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                error = "--script needs a file";
                return std::nullopt;
            }
            return std::filesystem::path(argv[i + 1]);
        }
        if (arg.starts_with("--script=")) {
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
    for (const Step& step : steps_) {
        const auto& args = step.arguments;
        const std::string& c = step.command;
        bool done = true;
        std::string reason;
        if (c == "tap") {
            done = driver.tap(*query(args[0], args.size() == 2 ? &args[1] : nullptr));
        } else if (c == "expect") {
            const ViewQuery wanted = *query(args[0], args.size() == 2 ? &args[1] : nullptr);
            done = driver.findView(wanted) != nullptr;
            reason = "no view shows " + wanted.description();
        } else if (c == "wait") {
            done = driver.waitForView(*query(args[0], nullptr), args.size() == 2 ? *number(args[1]) : kDefaultWait);
        } else if (c == "type") {
            done = driver.typeText(args[0]);
        } else if (c == "delete") {
            const long count = args.empty() ? 1 : *integer(args[0], 1);
            for (long i = 0; i < count && done; ++i) {
                done = driver.deleteBackward();
            }
        } else if (c == "advance") {
            driver.advance(*number(args[0]));
        } else if (c == "snapshot") {
            done = driver.writeSnapshot(args[0]);
        }
        if (!done) {
            error = format("line %d: %s", step.line, (reason.empty() ? driver.lastError() : reason).c_str());
            return false;
        }
    }
    return true;
}

}  // namespace kit
