#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

// The host's command-line options: `--headless` runs without a window; `--snapshot FILE` (or
// `--snapshot=FILE`) writes the screen as PNG once the start-up work has run, then quits. Other
// arguments are left to the application.
struct HostOptions {
    bool headless = false;
    std::optional<std::filesystem::path> snapshotPath;
    // Set when an option is malformed (`--snapshot` without a file).
    std::optional<std::string> error;

    static HostOptions parse(int argc, const char* const* argv);
};

}  // namespace kit
