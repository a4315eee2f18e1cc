// The client's entry point: reads the command line and the settings, then starts the application.
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct CommandLine {
    std::optional<std::string> settings;
    std::optional<std::string> dataDir;
    bool headless = false;
};

std::optional<CommandLine> parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue) {
            line.settings = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            line.dataDir = argv[++i];
        } else if (arg == "--headless") {
            line.headless = true;
        } else {
            std::fprintf(stderr, "usage: zova [--settings FILE] [--data-dir DIR] [--headless]\n");
            return std::nullopt;
        }
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const auto line = parse(argc, argv);
    if (!line) return 2;

    const auto file = kit::Settings::locate(line->settings);
    if (!file) {
        kit::Log::line("zova: no settings file; pass --settings FILE or set ZOVA_SETTINGS");
        return 1;
    }
    std::string error;
    auto settings = kit::Settings::load(*file, error);
    if (!settings) {
        kit::Log::line("zova: " + error);
        return 1;
    }

    kit::Runtime::Options options;
    if (line->dataDir) options.dataFolder = *line->dataDir;
    options.settings = std::move(*settings);
    kit::Runtime runtime(std::move(options));
    kit::Log::line("zova: runtime ready in " + runtime.dataFolder().root().string());
    runtime.mainLoop().runUntilIdle();
    return 0;
}
