#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

// The host's command-line options: `--headless` runs without a window; `--snapshot FILE` (or
// `--snapshot=FILE`) writes the screen as PNG once the start-up work has run, then quits. Other
// arguments are left to the application. The environment variable ZOVA_FRAME_LOG names a file
// that the host writes every frame's time to (FrameLog).
struct HostOptions {
    static constexpr const char* kFrameLogVariable = "ZOVA_FRAME_LOG";

    bool headless = false;
    std::optional<std::filesystem::path> snapshotPath;
    std::optional<std::filesystem::path> frameLog;
    // Set when an option is malformed (`--snapshot` without a file).
    std::optional<std::string> error;

    static HostOptions parse(int argc, const char* const* argv);
};

}  // namespace kit
