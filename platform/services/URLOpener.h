#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Opening an address with the system's handler (the desktop's browser): the stand-in for the
// platform's openURL. Only http and https addresses with a host are opened, and only as they
// are: the address goes to `xdg-open` as its one argument, started directly (no shell reads it)
// and left to run on its own. Any thread.
class URLOpener {
public:
    // Starts a program with these arguments (the program first); returns whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    static constexpr std::string_view kProgram = "xdg-open";

    // Opens through `xdg-open` on the PATH.
    URLOpener();
    // Opens through another launcher (tests).
    explicit URLOpener(Launcher launcher);

    // Whether the text is an address this opener takes: "http" or "https" (in any case), "://", a
    // host, and no white space or control characters anywhere.
    static bool canOpenURL(std::string_view url);

    // Opens the address; false when it is refused or the handler could not be started.
    bool openURL(const std::string& url) const;

    // Starts the program (searched on the PATH) with the arguments, each passed as it is, and
    // reaps it in the background when it ends. Returns whether it started.
    static bool spawnDetached(const std::vector<std::string>& arguments);

private:
    Launcher launcher_;
};

}  // namespace kit
