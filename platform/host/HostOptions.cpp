/*
 * Builds the host options from the environment first and then from the arguments after the program
 * name. Unrecognised arguments are skipped, and a missing file name sets the error text while
 * parsing goes on.
 */
#include "platform/host/HostOptions.h"

#include <cstdlib>
#include <string_view>

namespace kit {

HostOptions HostOptions::parse(int argc, const char* const* argv) {
    constexpr std::string_view kSnapshot = "--snapshot";
    HostOptions options;
    if (const char* frameLog = std::getenv(kFrameLogVariable); frameLog && *frameLog) {
        options.frameLog = frameLog;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == kSnapshot) {
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
                options.error = "--snapshot needs a file name";
                continue;
            }
            // Advancing i consumes the file name, so the loop does not read it as an option.
            options.snapshotPath = argv[++i];
        } else if (arg.starts_with("--snapshot=")) {
            // The + 1 skips the equals sign: in "--snapshot=a.png" the name starts at 10 + 1 = 11.
            const std::string_view file = arg.substr(kSnapshot.size() + 1);
            if (file.empty()) {
                options.error = "--snapshot needs a file name";
            } else {
                options.snapshotPath = std::filesystem::path(std::string(file));
            }
        }
    }
    return options;
}

}  // namespace kit
