/*
 * Runs HTTP transfers on one network thread and posts each outcome to the completion loop. A sent
 * request is counted, queued under a mutex and followed by a wake-up; the thread then takes the
 * whole queue, prepares each transfer, drives the multi handle and collects what has finished.
 * Sending threads share just the queue and the stopping flag with it, both under the mutex.
 * Closing sets that flag and joins the thread, which first cancels whatever is left, so the shared
 * pointer is cleared only after the last outcome has been posted.
 */
#include "platform/net/URLSession.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/CookieStore.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/TrustStore.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace kit {
namespace {

std::atomic<URLSession*> sharedSession{nullptr};

constexpr long kIdleConnections = 32;

// The flag is static, so sessions made one after another initialise libcurl a single time.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The network thread and everything it alone touches: the multi handle, the transfers, the
// cookie store. Other threads only add to `incoming_` and wake the thread.
class URLSession::Engine {
public:
    Engine(RunLoop& loop, const Configuration& configuration)
        : loop_(loop), extraAuthorities_(configuration.extraAuthorities), multi_(curl_multi_init()) {
        // libcurl sizes its cache of idle connections by the transfers running at the moment, so
        // a lull would close kept-alive connections (and cost a TLS handshake each) just before
        // the next burst; keep a fixed number instead. This caches idle connections only; it
        // limits nothing that runs.
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kIdleConnections);
        options_.cookies = &cookies_;
        options_.allowPlainHttp = configuration.allowPlainHttp;
        options_.maxReplyBytes = configuration.maxReplyBytes;
        // Started last: run() uses the multi handle, the options and the queue at once, so all of
        // them must be ready.
        thread_ = std::thread([this] { run(); });
    }

    ~Engine() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Ends a poll in progress, or makes the next one return at once, so closing does not wait
        // out the poll's second. The join must precede the cleanup, because the thread still
        // removes its handles from the multi handle on the way out.
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void send(HttpRequest request, Completion completion) {
        {
            std::lock_guard lock(mutex_);
            if (!stopping_) {
                incoming_.push_back(std::make_unique<CurlTransfer>(std::move(request), std::move(completion)));
                // A moved-from function has no defined content, so it is emptied explicitly.
                // Below, a completion that is still set means the request was refused because the
                // engine is stopping.
                completion = nullptr;
            }
        }
        if (completion) {
            deliver(std::move(completion), TransportError{TransportError::Kind::Cancelled, 0, "the session is closed"});
            return;
        }
        curl_multi_wakeup(multi_);
    }

private:
    // Reading the system's authorities takes a while (a bundle of about 150 certificates), so the
    // network thread reads them before its first transfer instead of the caller waiting for it.
    void loadTrust() {
        if (extraAuthorities_) {
            std::string error;
            if (auto loaded = TrustStore::withExtraAuthorities(*extraAuthorities_, error)) {
                trust_.emplace(std::move(*loaded));
            } else {
                Log::line(error);
            }
        }
        // Also the fallback when the extra file could not be used: the error is logged and the
        // session goes on with the system's authorities alone.
        if (!trust_) trust_.emplace();
        options_.trust = &*trust_;
    }

    void run() {
        loadTrust();
        while (true) {
            std::deque<std::unique_ptr<CurlTransfer>> arrived;
            bool stopping = false;
            {
                // The queue and the flag are read under one lock. Since send() refuses once the
                // flag is set, a pass that sees it has also taken the last request.
                std::lock_guard lock(mutex_);
                arrived.swap(incoming_);
                stopping = stopping_;
            }
            for (auto& transfer : arrived) start(std::move(transfer));
            // Requests that arrived together with the stop have just been started, so cancelAll()
            // finds them in running_ and they still get an outcome.
            if (stopping) break;

            int running = 0;
            curl_multi_perform(multi_, &running);
            collectFinished();
            // Sleeps until a socket is ready, a libcurl timer is due, another thread wakes it or
            // 1000 ms pass. Finished transfers are collected before the wait, so their outcomes
            // are not held up by it.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        cancelAll();
    }

    void start(std::unique_ptr<CurlTransfer> transfer) {
        // A transfer that cannot be prepared or added never enters running_; its error is posted
        // and it is destroyed on return.
        if (auto error = transfer->prepare(options_)) {
            deliver(transfer->takeCompletion(), std::move(*error));
            return;
        }
        if (curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK) {
            deliver(transfer->takeCompletion(),
                    TransportError{TransportError::Kind::Other, 0, "cannot start the transfer"});
            return;
        }
        // Keyed by the easy handle because that is how libcurl's finished messages identify a
        // transfer.
        CURL* handle = transfer->handle();
        running_.emplace(handle, std::move(transfer));
    }

    void collectFinished() {
        int remaining = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &remaining)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto found = running_.find(message->easy_handle);
            if (found == running_.end()) continue;
            const CURLcode code = message->data.result;  // read before the handle is removed
            // Moved out of the map first, so that the transfer survives the erase and can be
            // either retried or finished.
            auto transfer = std::move(found->second);
            running_.erase(found);
            curl_multi_remove_handle(multi_, transfer->handle());
            // A retry keeps its completion and goes back into running_, so nothing is posted for
            // the first attempt. If adding it again fails, control falls through and the first
            // attempt's code becomes the outcome.
            if (transfer->retryOnNewConnection(code) && curl_multi_add_handle(multi_, transfer->handle()) == CURLM_OK) {
                CURL* handle = transfer->handle();
                running_.emplace(handle, std::move(transfer));
                continue;
            }
            auto result = transfer->finish(code);
            deliver(transfer->takeCompletion(), std::move(result));
        }
    }

    void cancelAll() {
        for (auto& [handle, transfer] : running_) {
            // Each handle leaves the multi handle before clear() destroys its transfer.
            curl_multi_remove_handle(multi_, handle);
            deliver(transfer->takeCompletion(),
                    TransportError{TransportError::Kind::Cancelled, 0, "the session is closed"});
        }
        running_.clear();
        std::deque<std::unique_ptr<CurlTransfer>> queued;
        {
            std::lock_guard lock(mutex_);
            queued.swap(incoming_);
        }
        for (auto& transfer : queued) {
            deliver(transfer->takeCompletion(),
                    TransportError{TransportError::Kind::Cancelled, 0, "the session is closed"});
        }
    }

    // Completions go through the loop even for errors found at once, so the caller's code runs
    // neither on the network thread nor inside send(). The lambda is mutable so that the result
    // can be moved out of it.
    void deliver(Completion completion, HttpResult result) {
        if (!completion) return;
        loop_.post([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
    }

    RunLoop& loop_;
    const std::optional<std::filesystem::path> extraAuthorities_;
    std::optional<TrustStore> trust_;  // network thread only, set before the first transfer
    CookieStore cookies_;  // after the trust store, before the transfers: outlives every handle
    CurlTransfer::Options options_;
    CURLM* multi_;
    std::unordered_map<CURL*, std::unique_ptr<CurlTransfer>> running_;  // network thread only

    std::mutex mutex_;
    std::deque<std::unique_ptr<CurlTransfer>> incoming_;
    bool stopping_ = false;
    std::thread thread_;
};

URLSession::Configuration URLSession::Configuration::fromSettings(const Settings& settings) {
    Configuration configuration;
    configuration.extraAuthorities = settings.path("api.caFile");
    configuration.allowPlainHttp = settings.boolean("api.allowPlainHttp").value_or(false);
    // A cap outside the range, such as -1, leaves the default in place; 0 passes the test and
    // turns the cap off.
    if (const auto cap = settings.number("api.maxReplyBytes"); cap && *cap >= 0 && *cap < 1e15) {
        configuration.maxReplyBytes = static_cast<std::size_t>(*cap);
    }
    return configuration;
}

URLSession::URLSession(RunLoop& completionLoop, Configuration configuration)
    : configuration_(std::move(configuration)) {
    // Must precede the engine, whose constructor already calls libcurl.
    initialiseCurlOnce();
    engine_ = std::make_unique<Engine>(completionLoop, configuration_);

    URLSession* expected = nullptr;
    // The exchange succeeds only from null, so of two sessions made at the same moment one wins
    // and the other aborts the process.
    if (!sharedSession.compare_exchange_strong(expected, this)) {
        Log::line("net: a second URL session was created while one exists");
        std::abort();
    }
}

URLSession::~URLSession() {
    // Joins the network thread while the session is still the shared one; exists() stays true
    // until the remaining outcomes are posted.
    engine_.reset();
    sharedSession.store(nullptr);
}

URLSession& URLSession::shared() {
    URLSession* session = sharedSession.load();
    if (!session) {
        Log::line("net: no URL session exists");
        std::abort();
    }
    return *session;
}

bool URLSession::exists() { return sharedSession.load() != nullptr; }

void URLSession::send(HttpRequest request, Completion completion) {
    // Counted before the engine sees the request, since its completion could otherwise run first
    // and take the count below zero. The count drops after the caller's completion returns, so
    // inside it the request is still in flight.
    inFlight_->fetch_add(1);
    engine_->send(std::move(request), [inFlight = inFlight_, completion = std::move(completion)](HttpResult result) {
        if (completion) completion(std::move(result));
        inFlight->fetch_sub(1);
    });
}

}  // namespace kit
