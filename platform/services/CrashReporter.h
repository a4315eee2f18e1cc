#pragma once

#include <filesystem>
#include <string_view>

namespace kit {

// The stand-in for a crash-reporting client: started once at launch with the application's
// identifier at the report service, it writes a report when the process ends abnormally (a fatal
// signal: abort, an uncaught exception, a bad memory access, an illegal instruction, a floating
// point fault) into the data folder, then lets the process end as it would have. A report is a
// text file "crash-<seconds since 1970>-<process id>.txt" (0600): the identifier, the bundle's
// versions, the signal and the stack. Nothing else of the client is used.
class CrashReporter {
public:
    // Reports go to Library/CrashReports in the runtime's data folder. Later calls change nothing
    // and return false; so does an empty identifier or a folder that cannot be made.
    static bool start(std::string_view appIdentifier);
    // Reports go to `folder`.
    static bool start(std::string_view appIdentifier, const std::filesystem::path& folder);
    static bool isStarted();

    // Where start(appIdentifier) puts the reports (needs a runtime).
    static std::filesystem::path defaultFolder();
};

}  // namespace kit
