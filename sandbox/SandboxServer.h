#pragma once

#include "platform/core/Json.h"
#include "sandbox/ApiRequest.h"
#include "sandbox/Fault.h"
#include "sandbox/WebPage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace sandbox {

class EContractService;
class EnvelopeSealer;
class KeyMaterial;
class PaymentService;
class PushService;
class RequestTokenVerifier;

// The local stand-in for the operator's API servers: http and https on 127.0.0.1 only. Every
// request must carry a valid RequestToken; every answer is a ResponseEnvelope sealed for the
// client's reply key. Keys and shared secrets are made on first start in the state folder
// (KeyMaterial); the client settings that match them come from clientSettings().
//
// Endpoints are routes: a regular expression over the path as sent (without its leading "/",
// "//" folded, percent-escapes kept, so an escaped "/" stays inside its element), whose groups
// reach the handler percent-decoded. start() registers the version endpoint and the operator's
// API on the sample data (SampleApi) after the routes registered before it, which therefore win.
// A reply whose "ret" is neither 0 nor 8 is sent as a clear refusal, the others sealed.
// Tests may make the next replies faulty with injectFault(); Options::fault makes every API reply
// faulty, for trying a client against it by hand.
class SandboxServer {
public:
    static constexpr std::size_t kDefaultClientMaxReplyBytes = 32u << 20;

    struct Options {
        std::filesystem::path stateFolder;                  // keys and secrets; required
        std::filesystem::path dataFolder = defaultDataFolder();  // sample data
        std::filesystem::path settingsTemplate = defaultSettingsTemplate();
        int httpPort = 0;   // 0: any free port
        int httpsPort = 0;  // 0: any free port
        std::chrono::milliseconds slowReplyDelay{5000};
        std::size_t clientMaxReplyBytes = kDefaultClientMaxReplyBytes;  // written into the settings
        std::function<void(std::string_view line)> log;     // one line per request; none when empty
        std::optional<Fault> fault;  // every API reply carries it (injected faults come first)
        std::string versionReply;    // the version check's sample reply by name (VersionEndpoint)
    };

    // One exchange as the server saw it, for tests.
    struct Exchange {
        std::string method;
        std::string target;  // path and query exactly as received
        std::string contentType;
        std::string body;
        bool secure = false;
        int status = 0;
    };

    static std::filesystem::path defaultDataFolder();
    static std::filesystem::path defaultSettingsTemplate();

    explicit SandboxServer(Options options);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Makes or reads the key material, loads the sample data and starts listening. On failure
    // returns false with `error` set to one line.
    bool start(std::string& error);
    // Stops listening, releases slow replies and waits for the server threads. Idempotent.
    void stop();

    // `pattern` must match the whole path ("api/phone/utils/cities/(\\d+)/([^/]+)/ios").
    void route(std::string method, const std::string& pattern, ApiHandler handler);

    // A web page for GET requests whose path matches the whole `pattern`; pages are looked up
    // before the API. Register before start().
    void page(const std::string& pattern, WebPageHandler handler);

    // The next request's reply carries the fault; several calls queue several faults.
    void injectFault(Fault fault);

    int httpPort() const { return httpPort_; }
    int httpsPort() const { return httpsPort_; }
    std::string httpBase() const;   // "http://127.0.0.1:<port>/"
    std::string httpsBase() const;  // "https://127.0.0.1:<port>/"

    // The client's settings: the settings template with the sandbox's addresses, secrets and key
    // files filled in.
    kit::Json clientSettings() const;
    // Writes clientSettings() atomically (0600: it holds secrets).
    bool writeClientSettings(const std::filesystem::path& file, std::string& error) const;

    const KeyMaterial& keys() const { return *keys_; }
    // The push service and the notification gateway ("push/..." and "gateway/..."), which answer
    // without a RequestToken or an envelope. Exists once start() has made the keys.
    PushService& pushService() { return *push_; }
    // The e-contract service and the payment collection; exist once start() has made the keys.
    const EContractService& econtract() const { return *econtract_; }
    const PaymentService& payment() const { return *payment_; }
    std::vector<Exchange> exchanges() const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        ApiHandler handler;
    };

    struct PageRoute {
        std::regex pattern;
        WebPageHandler handler;
    };

    void handle(const httplib::Request& request, httplib::Response& response, bool secure);
    bool handlePage(const std::string& path, const httplib::Request& request, httplib::Response& response,
                    bool secure);
    void handlePush(const std::string& path, const httplib::Request& request, httplib::Response& response, bool secure);
    kit::Json answer(const httplib::Request& request, bool secure, std::optional<Fault> fault, int& status);
    std::optional<Fault> takeFault();
    void waitSlowly();
    void record(Exchange exchange);

    Options options_;
    std::vector<Route> routes_;
    std::vector<PageRoute> pages_;
    std::unique_ptr<KeyMaterial> keys_;
    std::unique_ptr<EnvelopeSealer> sealer_;
    std::unique_ptr<RequestTokenVerifier> verifier_;
    std::unique_ptr<PushService> push_;
    std::unique_ptr<EContractService> econtract_;
    std::unique_ptr<PaymentService> payment_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<httplib::Server> https_;
    std::thread httpThread_;
    std::thread httpsThread_;
    int httpPort_ = 0;
    int httpsPort_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::deque<Fault> faults_;
    std::vector<Exchange> exchanges_;
};

}  // namespace sandbox
