#pragma once

#include "platform/core/Json.h"
#include "platform/web/WebEngine.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kit {

class BrowserProcess;
class RunLoop;
class Settings;

// The page engine on a real browser: a headless Chromium started as a child process for this
// engine, driven over its debugging pipe (BrowserProcess). Messages from the browser arrive on the
// pipe's reader thread and are posted to the run loop; page pictures come from the screencast and
// are decoded on that thread already.
//
// Navigations: every document request of http or https is held by request interception until
// the client has decided on it, so a refused page never loads. An address of another scheme
// never reaches the network; the browser reports that the page asked for it (a link to
// "native://back" arrives as the page's requested navigation, reason anchorClick), which is when
// the client decides on it; the browser itself drops the navigation, so it loads nothing.
//
// Trust: the browser checks certificates against the system's authorities; the extra authorities
// that the client trusts (the sandbox's test authority) are passed as public-key pins, nothing
// more. The browser runs with its own profile folder, without background traffic, component
// updates or crash reports, and inside its own process sandbox except where it cannot run (as
// root), which is said in one console line. When the browser is missing or stops, loads fail with
// a transport error that says why. Lives in a std::shared_ptr; main thread only.
class BrowserEngine : public WebEngine, public std::enable_shared_from_this<BrowserEngine> {
public:
    struct Configuration {
        // The browser; empty: chromium-headless-shell, else chromium, on $PATH.
        std::filesystem::path executable;
        // PEM file of authorities the client trusts besides the system's.
        std::optional<std::filesystem::path> extraAuthorities;

        // From the settings "web.browser" and "api.caFile".
        static Configuration fromSettings(const Settings& settings);
    };

    static std::shared_ptr<BrowserEngine> create(RunLoop& loop, Configuration configuration);
    ~BrowserEngine() override;

    // Why the engine cannot load pages, once it cannot.
    const std::optional<std::string>& failure() const { return failure_; }
    // The browser's process (the leader of its process group), or -1.
    pid_t processId() const;

    // The browser's switches besides the pipe and the profile folder.
    static std::vector<std::string> launchArguments(const std::vector<std::string>& pins, bool withoutSandbox);
    // The transport error for a browser's network error text ("net::ERR_CONNECTION_REFUSED").
    static TransportError transportErrorFor(std::string_view errorText);

    // WebEngine.
    void setClient(std::weak_ptr<WebEngineClient> client) override { client_ = std::move(client); }
    void load(const std::string& url) override;
    void reload() override;
    void stop() override;
    void resize(Size size, double scale) override;
    void tap(Point point) override;
    void drag(Point point, Point delta) override;
    void insertText(const std::string& text) override;
    void pressKey(Key key) override;

private:
    using Reply = std::function<void(const Json& result, const Json* error)>;
    struct Intent {
        std::string url;
        WebNavigationType type = WebNavigationType::Other;
    };

    BrowserEngine(RunLoop& loop, Configuration configuration);
    void launch();
    void command(const std::string& method, Json params, bool page, Reply reply = nullptr);
    void navigate(const std::string& method, Json params);
    // The page's navigation to another scheme has ended (dropped): a held load goes now.
    void releaseHeld();
    void sendNow(const std::string& method, const Json& params, bool page, Reply reply);
    void attached(const std::string& sessionId);
    void handle(const Json& message);
    void handleEvent(const std::string& method, const Json& params);
    void requestPaused(const Json& params);
    void frameRequestedNavigation(const Json& params);
    void screencastFrame(int sessionId, ImagePtr frame);
    void browserExited();
    void fail(TransportError error);
    void failLater(TransportError error);
    bool decide(const std::string& url, WebNavigationType type);

    RunLoop& loop_;
    Configuration configuration_;
    std::unique_ptr<BrowserProcess> process_;
    std::weak_ptr<WebEngineClient> client_;
    std::optional<std::string> failure_;
    int nextId_ = 1;
    std::map<int, Reply> replies_;
    std::string targetId_;   // the page's main frame has the same id
    std::string sessionId_;  // empty until attached
    std::vector<std::tuple<std::string, Json, Reply>> waiting_;  // page commands before attaching
    std::optional<Intent> intent_;                 // the load or reload asked for last
    std::map<std::string, Intent> requested_;      // per frame: the navigation the page asked for
    std::optional<std::string> current_;           // the address of the last allowed main load
    std::string loaderId_;                         // the main load in progress
    bool loading_ = false;
    bool foreignInFlight_ = false;                 // the page navigates to another scheme
    std::string foreignLoaderId_;                  // that navigation, once it has started
    std::optional<std::pair<std::string, Json>> held_;  // a load waiting for that to end
    Size viewport_;
    double scale_ = 2;
};

}  // namespace kit
