#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace kit {

class RunLoop;
class Settings;

// The process's HTTP engine: one network thread runs every request on libcurl's multi interface
// and posts each outcome to a run loop (the main one). Requests may be sent from any thread and
// run side by side, with no queue or limit of their own. The session holds the cookie store that
// all its requests share, and its TLS rules: peer and host verification always on, the system's
// authorities plus an optional extra file, plain http only when allowed.
//
// Like the runtime, a session is made by the application (or a test) and, while it lives, is the
// shared session. It must be destroyed before the run loop it posts to. Requests still running
// then end with a Cancelled error, posted like any other outcome.
class URLSession {
public:
    static constexpr std::size_t kDefaultMaxReplyBytes = 32u << 20;

    struct Configuration {
        std::optional<std::filesystem::path> extraAuthorities;  // PEM file
        bool allowPlainHttp = false;
        std::size_t maxReplyBytes = kDefaultMaxReplyBytes;  // larger bodies fail; 0: no cap

        // From the settings "api.caFile", "api.allowPlainHttp" and "api.maxReplyBytes".
        static Configuration fromSettings(const Settings& settings);
    };

    using Completion = std::function<void(HttpResult)>;

    URLSession(RunLoop& completionLoop, Configuration configuration);
    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    // The session that currently exists; aborts when there is none.
    static URLSession& shared();
    static bool exists();

    // Starts the request. `completion` runs exactly once, on the completion loop.
    void send(HttpRequest request, Completion completion);

    // How many requests were sent whose completion has not yet run (any thread may ask).
    std::size_t requestsInFlight() const { return inFlight_->load(); }

    const Configuration& configuration() const { return configuration_; }

private:
    class Engine;

    Configuration configuration_;
    // Shared with the completions, which may run after the session has gone.
    std::shared_ptr<std::atomic<std::size_t>> inFlight_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::unique_ptr<Engine> engine_;
};

}  // namespace kit
