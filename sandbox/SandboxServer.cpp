/*
 * Runs a plain and a TLS httplib listener that share one handler and differ only in the secure
 * flag handed along. start() builds the keys, services and routes first and opens the ports last,
 * so the request threads read routes_ and pages_ without a lock. A request is tried as a push
 * path, then as a page, then as an API call, which takes a fault, has its token checked, finds its
 * route and is answered sealed or with a clear refusal. mutex_ guards what the threads change
 * between them: the queued faults, the recorded exchanges and the stopping flag.
 */
#include "sandbox/SandboxServer.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "sandbox/EContractService.h"
#include "sandbox/EnvelopeSealer.h"
#include "sandbox/KeyMaterial.h"
#include "sandbox/MapService.h"
#include "sandbox/PaymentService.h"
#include "sandbox/OpportunityService.h"
#include "sandbox/PushService.h"
#include "sandbox/RequestFields.h"
#include "sandbox/RequestTokenVerifier.h"
#include "sandbox/SampleApi.h"
#include "sandbox/VersionEndpoint.h"
#include "sandbox/WideBacklog.h"

#include <httplib.h>

#include <algorithm>

namespace sandbox {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kJsonType = "application/json;charset=UTF-8";
constexpr int kRetRefused = 1;
constexpr int kRetSessionExpired = 8;
// What the operator says when it refuses an account (Fault::Refused).
constexpr const char* kRefusalMessage = "该账号已停用，请联系管理员";
constexpr std::size_t kKeptExchanges = 1000;
constexpr std::size_t kStreamChunk = 64 * 1024;
constexpr std::size_t kServerThreads = 32;

// Text whose percent escapes do not decode is passed on as it was sent, so a malformed escape does
// not fail the request.
std::string decoded(const std::string& text) { return kit::percentDecode(text).value_or(text); }

// Sets `value` at a dotted key path, creating objects on the way.
void put(kit::Json& root, std::string_view key, kit::Json value) {
    kit::Json* node = &root;
    for (const auto& part : kit::split(key, ".")) {
        // Anything on the way that is not an object is replaced by one, while existing objects
        // keep their other members. For "api.httpBase" the walk makes root["api"] an object if
        // need be and ends on its "httpBase" member.
        if (!node->is_object()) *node = kit::Json::object();
        node = &(*node)[part];
    }
    *node = std::move(value);
}

// Polls because listen_after_bind() runs on the other thread and the server reports itself running
// only from there. joinable() stays true after a thread's function has returned, so a listener
// that ends early is noticed by the five-second deadline.
bool waitUntilRunning(const httplib::Server& server, const std::thread& thread) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running()) {
        if (!thread.joinable() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

// Both default paths are fixed at compile time by macros that the build defines.
std::filesystem::path SandboxServer::defaultDataFolder() { return ZOVA_SANDBOX_DATA_DIR; }

std::filesystem::path SandboxServer::defaultSettingsTemplate() { return ZOVA_SETTINGS_TEMPLATE; }

SandboxServer::SandboxServer(Options options) : options_(std::move(options)) {}

// The threads run on members of this object, and destroying a std::thread that is still joinable
// ends the process, so they are joined here first.
SandboxServer::~SandboxServer() { stop(); }

// The pattern is compiled once, here, and a malformed one throws std::regex_error to the caller.
// Requests walk the list without a lock, so routes have to be added before the listeners run.
void SandboxServer::route(std::string method, const std::string& pattern, ApiHandler handler) {
    routes_.push_back({std::move(method), std::regex(pattern), std::move(handler)});
}

void SandboxServer::page(const std::string& pattern, WebPageHandler handler) {
    pages_.push_back({std::regex(pattern), std::move(handler)});
}

// Returns false for "not a page", which lets handle() go on to the API; the response is untouched
// in that case. A path that matches a page but comes with another method than GET also goes on to
// the API.
bool SandboxServer::handlePage(const std::string& path, const httplib::Request& request, httplib::Response& response,
                               bool secure) {
    if (request.method != "GET") return false;
    for (const auto& page : pages_) {
        std::smatch match;
        if (!std::regex_match(path, match, page.pattern)) continue;
        WebPageRequest pageRequest;
        pageRequest.path = path;
        // Group 0 is the whole path, so the captures start at 1. They are passed on as matched,
        // without the percent-decoding that answer() applies to API captures.
        for (std::size_t i = 1; i < match.size(); ++i) pageRequest.captures.push_back(match[i].str());
        for (const auto& [key, value] : request.params) pageRequest.parameters.emplace(key, value);
        pageRequest.secure = secure;
        const WebPage reply = page.handler(pageRequest);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
        if (options_.log) {
            options_.log(kit::format("sandbox: GET %s %d", path.c_str(), reply.status));
        }
        // The query is not recorded: pages carry tokens and payment data in it.
        record({request.method, "/" + path, "", "", secure, reply.status});
        return true;
    }
    return false;
}

// The keys come first because the sample API, the sealer, the verifier, the push service and the
// TLS listener are all built from them. Each failure before the threads start returns with nothing
// being served.
bool SandboxServer::start(std::string& error) {
    if (options_.stateFolder.empty()) {
        error = "sandbox: no state folder given";
        return false;
    }
    auto keys = KeyMaterial::loadOrCreate(options_.stateFolder, error);
    if (!keys) return false;
    keys_ = std::make_unique<KeyMaterial>(std::move(*keys));
    auto version = VersionEndpoint::make(options_.dataFolder, options_.versionReply, error);
    if (!version) return false;
    route("GET", VersionEndpoint::kPattern, std::move(*version));
    const auto api = SampleApi::load(options_.dataFolder, keys_->signInPrivateKey(), error);
    if (!api) return false;
    api->registerRoutes([this](std::string method, std::string pattern, ApiHandler handler) {
        route(std::move(method), pattern, std::move(handler));
    });
    if (!MapService::install(*this, options_.dataFolder, error)) return false;
    econtract_ = EContractService::loadOrCreate(options_.stateFolder, error);
    if (!econtract_) return false;
    econtract_->registerPages(*this);
    // The address is passed as a callback because httpsPort_ is not known yet: with port 0 the
    // system picks it when bind() runs below.
    payment_ = std::make_unique<PaymentService>(api, [this] { return httpsBase(); });
    payment_->registerRoutes(*this);
    const auto opportunities = OpportunityService::load(options_.dataFolder, error);
    if (!opportunities) return false;
    // The opportunity handlers ask the sample API whose request it is, so both go by the same
    // sign-ins.
    opportunities->registerRoutes(
        [this](std::string method, std::string pattern, ApiHandler handler) {
            route(std::move(method), pattern, std::move(handler));
        },
        [api](const ApiRequest& request) { return api->signedInAccount(request); });

    sealer_ = std::make_unique<EnvelopeSealer>(keys_->replyPublicKey(), keys_->replyIv());
    verifier_ = std::make_unique<RequestTokenVerifier>(keys_->productWord(), keys_->tokenKeyText());
    push_ = std::make_unique<PushService>(keys_->pushAppId(), keys_->pushAppKey());

    auto http = std::make_unique<WideBacklog<httplib::Server>>();
    auto https = std::make_unique<WideBacklog<httplib::SSLServer>>(keys_->serverCertificate(), keys_->serverKey());
    // The chain names the authority too, so that a client holding only the authority's key pin
    // (the web view's browser) finds it.
    if (!https->is_valid() || SSL_CTX_add1_chain_cert(https->ssl_context(), keys_->authorityCertificate()) != 1) {
        error = "sandbox: cannot set up TLS with the server certificate";
        return false;
    }
    // Returns the port in use, or -1 on failure. A wanted port of 0 gives whichever free port the
    // system picked; a wanted 8443 gives 8443 or -1, never another port.
    const auto bind = [&](auto& server, int wanted, bool secure) {
        server.set_keep_alive_max_count(1000);
        server.set_tcp_nodelay(true);
        // A kept-alive connection holds its worker: enough workers for many clients at once.
        server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
        const auto handler = [this, secure](const httplib::Request& request, httplib::Response& response) {
            handle(request, response, secure);
        };
        // One catch-all per method: httplib does no endpoint matching of its own, and handle()
        // searches the tables kept here.
        server.Get(".*", handler);
        server.Post(".*", handler);
        const int port = wanted == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, wanted) ? wanted : -1);
        // The backlog is widened on a socket that is already bound, so this follows the bind; if
        // it fails, the port counts as not available.
        return port >= 0 && server.widenBacklog() ? port : -1;
    };
    httpPort_ = bind(*http, options_.httpPort, false);
    httpsPort_ = bind(*https, options_.httpsPort, true);
    // The members are set before the threads start, since the threads and stop() reach the servers
    // through http_ and https_. Up to here the ports are bound but no connection is served.
    http_ = std::move(http);
    https_ = std::move(https);
    if (httpPort_ < 0 || httpsPort_ < 0) {
        error = kit::format("sandbox: cannot listen on %s ports %d and %d", kHost, options_.httpPort,
                            options_.httpsPort);
        return false;
    }
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
    if (!waitUntilRunning(*http_, httpThread_) || !waitUntilRunning(*https_, httpsThread_)) {
        error = "sandbox: the listeners did not start";
        // One listener may have come up while the other did not; stop() ends and joins both before
        // the failure is reported.
        stop();
        return false;
    }
    return true;
}

void SandboxServer::stop() {
    {
        // The flag changes under the mutex so that a thread in waitSlowly() cannot check it, miss
        // the notification and then sleep through its whole delay.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Sleeping replies are woken before the joins, because a listener thread ends only after its
    // workers have finished.
    stopped_.notify_all();
    if (http_) http_->stop();
    if (https_) https_->stop();
    // The joinable() checks let stop() run before start(), after a failed start() and a second
    // time from the destructor.
    if (httpThread_.joinable()) httpThread_.join();
    if (httpsThread_.joinable()) httpsThread_.join();
}

void SandboxServer::injectFault(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

std::optional<Fault> SandboxServer::takeFault() {
    std::lock_guard lock(mutex_);
    // Each queued fault serves one API request, oldest first; after that the standing one from the
    // options applies, if there is one. With A and B queued and C in the options, the replies
    // carry A, B, C, C and so on.
    if (faults_.empty()) return options_.fault;
    const Fault fault = faults_.front();
    faults_.pop_front();
    return fault;
}

void SandboxServer::waitSlowly() {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex, so other requests can still take faults and record exchanges.
    // The predicate ignores spurious wake-ups and ends the wait at once when the server is already
    // stopping.
    stopped_.wait_for(lock, options_.slowReplyDelay, [this] { return stopping_; });
}

std::string SandboxServer::httpBase() const { return kit::format("http://%s:%d/", kHost, httpPort_); }

std::string SandboxServer::httpsBase() const { return kit::format("https://%s:%d/", kHost, httpsPort_); }

// Needs a successful start(): it reads keys_ and the bound ports. Values already in the template
// stay unless a key below overwrites them.
kit::Json SandboxServer::clientSettings() const {
    const auto templateText = kit::Files::read(options_.settingsTemplate);
    auto settings = templateText ? kit::parseJson(*templateText) : std::nullopt;
    // A template that is missing, does not parse or is not an object counts as empty, so the
    // result then holds only the values set here.
    kit::Json root = settings && settings->is_object() ? std::move(*settings) : kit::Json::object();
    // A relative path would be resolved against the working directory of whoever reads the
    // settings, so file paths are written in full.
    const auto absolute = [](const std::filesystem::path& file) { return std::filesystem::absolute(file).string(); };
    put(root, "api.httpBase", httpBase());
    put(root, "api.httpsBase", httpsBase());
    put(root, "api.allowPlainHttp", true);
    put(root, "api.caFile", absolute(keys_->authorityFile()));
    put(root, "api.maxReplyBytes", options_.clientMaxReplyBytes);
    // This base has no trailing slash, unlike the ones built from httpsBase().
    put(root, "econtract.base", kit::format("https://%s:%d", kHost, httpsPort_));
    if (econtract_) put(root, "econtract.publicKey", econtract_->publicKeyHex());
    put(root, "push.bindBase", httpsBase() + "push/bind/");
    put(root, "push.reportBase", httpsBase() + "push/report/");
    put(root, "push.appId", keys_->pushAppId());
    put(root, "push.appKey", keys_->pushAppKey());
    put(root, "notifications.gatewayBase", httpsBase() + "gateway/");
    put(root, "map.tileUrl", httpsBase() + "map/tiles/{z}/{x}/{y}.png");
    put(root, "map.geocodeUrl", httpsBase() + "map/geocode/");
    put(root, "token.productWord", keys_->productWord());
    put(root, "token.keyText", keys_->tokenKeyText());
    put(root, "crypto.aesIv", keys_->replyIv());
    put(root, "crypto.p12Passphrase", keys_->p12Passphrase());
    put(root, "crypto.postPublicKey", absolute(keys_->signInCertificateFile()));
    put(root, "crypto.privateKey", absolute(keys_->privateKeyFile()));
    return root;
}

bool SandboxServer::writeClientSettings(const std::filesystem::path& file, std::string& error) const {
    if (!kit::Files::writeAtomically(file, clientSettings().dump(2))) {
        error = "sandbox: cannot write " + file.string();
        return false;
    }
    return true;
}

std::vector<SandboxServer::Exchange> SandboxServer::exchanges() const {
    // The copy is made under the lock, so a caller can walk it while the server goes on recording.
    std::lock_guard lock(mutex_);
    return exchanges_;
}

void SandboxServer::record(Exchange exchange) {
    std::lock_guard lock(mutex_);
    // Only the newest 1000 exchanges are kept: when the list is full, the oldest goes before the
    // new one is added.
    if (exchanges_.size() == kKeptExchanges) exchanges_.erase(exchanges_.begin());
    exchanges_.push_back(std::move(exchange));
}

void SandboxServer::handle(const httplib::Request& request, httplib::Response& response, bool secure) {
    if (const std::string path = RequestFields::normalisedPath(request.path); PushService::handles(path)) {
        handlePush(path, request, response, secure);
        return;
    } else if (handlePage(path, request, response, secure)) {
        return;
    }
    // Taken only after the push and page branches have returned, so such requests do not use up a
    // fault meant for an API reply.
    const auto fault = takeFault();
    if (fault == Fault::SlowReply) waitSlowly();

    // answer() changes this only for an unknown route. Other refusals leave with HTTP status 200
    // and tell the client through the envelope's code.
    int status = 200;
    const kit::Json envelope = answer(request, secure, fault, status);
    // answer() has run by now even for this fault, so the handler's effects stand although its
    // reply is replaced.
    std::string body = fault == Fault::NotAnObject ? R"(["ret", 0, "not an object"])" : kit::toJsonText(envelope);
    const std::string contentType = fault == Fault::WrongContentType ? "application/octet-stream" : kJsonType;

    response.status = status;
    if (fault == Fault::TruncatedBody) {
        // Announces the whole body, sends half of it, then drops the connection.
        const std::size_t length = body.size();
        // The length is taken beforehand because the capture moves the body away. A body of 101
        // bytes is announced as 101, and 50 of them are sent.
        response.set_content_provider(
            length, contentType, [body = std::move(body)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // httplib calls again while bytes are owed; returning false then makes it give up
                // the connection instead of completing the reply.
                if (offset > 0) return false;
                sink.write(body.data(), body.size() / 2);
                return true;
            });
    } else if (fault == Fault::OversizedBody) {
        // A body past the client's cap, streamed without a length so the cap must hold mid-way.
        const std::size_t total = options_.clientMaxReplyBytes + (1u << 20);
        // With the default cap of 32 MiB the total is 33 MiB, sent as 528 chunks of 64 KiB. The
        // min() trims the last chunk when the total is not a multiple of the chunk size.
        response.set_chunked_content_provider(
            contentType, [total, chunk = std::string(kStreamChunk, ' ')](std::size_t offset, httplib::DataSink& sink) {
                // done() closes the chunked body properly, so its size is the only thing wrong
                // with the reply.
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), std::min(chunk.size(), total - offset));
            });
    } else {
        response.set_content(body, contentType);
    }

    // The log line stops at the "?", which keeps the request token out of it; the recorded
    // exchange keeps the whole target.
    const std::string_view target = request.target;
    if (options_.log) {
        options_.log(kit::format("sandbox: %s %s %d%s%s", request.method.c_str(),
                                 std::string(target.substr(0, target.find('?'))).c_str(), status,
                                 fault ? " fault " : "", fault ? std::string(faultName(*fault)).c_str() : ""));
    }
    record({request.method, request.target, request.get_header_value("Content-Type"), request.body, secure, status});
}

void SandboxServer::handlePush(const std::string& path, const httplib::Request& request, httplib::Response& response,
                               bool secure) {
    // Tells a header that is absent from one that is empty, since get_header_value() gives an
    // empty string for both.
    const auto header = [&](const char* name) {
        return request.has_header(name) ? std::optional(request.get_header_value(name)) : std::nullopt;
    };
    const auto reply = push_->handle({request.method, path, header("AuthHash"), header("Authorization"), request.body});
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
    if (options_.log) {
        // A gateway path carries a device token: the log names the gateway only.
        const std::string shown = path.starts_with("gateway/") ? "gateway" : path;
        options_.log(kit::format("sandbox: %s /%s %d", request.method.c_str(), shown.c_str(), reply.status));
    }
    record({request.method, request.target, request.get_header_value("Content-Type"), request.body, secure, reply.status});
}

// The token is checked before the route, so an unsigned request for an unknown path gets the token
// refusal and not the 404.
kit::Json SandboxServer::answer(const httplib::Request& request, bool secure, std::optional<Fault> fault,
                                int& status) {
    const std::string_view target = request.target;
    const auto queryStart = target.find('?');
    // Without a "?" the position is npos and substr() takes the whole target. "/api/a?x=1" splits
    // into "/api/a" and "x=1".
    const std::string rawPath(target.substr(0, queryStart));
    const std::string_view rawQuery = queryStart == std::string_view::npos ? "" : target.substr(queryStart + 1);

    // The sign covers the address exactly as the client wrote it: scheme, host, port and path.
    const std::string address = (secure ? "https://" : "http://") + request.get_header_value("Host") + rawPath;
    const auto token = RequestTokenVerifier::tokenOfQuery(rawQuery);
    const auto verified = token ? verifier_->verify(address, *token) : std::nullopt;
    // A query without a token and a token that does not verify end in the same refusal, and no
    // handler runs.
    if (!verified) return EnvelopeSealer::refusal(kRetRefused, "请求校验失败");

    ApiRequest api;
    api.method = request.method;
    // Routes are matched on the normalised path, while the sign above was checked against the raw
    // one; swapping them would break signs over paths that normalising changes.
    api.path = RequestFields::normalisedPath(rawPath);
    api.deviceId = verified->deviceId;
    api.secure = secure;
    RequestFields::read(request, api);

    const Route* matched = nullptr;
    // The groups are iterators into api.path, so that string must not change until the captures
    // have been copied out below.
    std::smatch groups;
    for (const auto& route : routes_) {
        if (route.method == api.method && std::regex_match(api.path, groups, route.pattern)) {
            matched = &route;
            break;
        }
    }
    if (!matched) {
        status = 404;
        return EnvelopeSealer::refusal(404, "接口不存在");
    }
    // Decoding comes after matching: "a%2Fb" fits a group such as ([^/]+) and reaches the handler
    // as "a/b".
    for (std::size_t i = 1; i < groups.size(); ++i) api.captures.push_back(decoded(groups[i].str()));

    kit::Json reply = matched->handler(api);
    // The handler has already done its work; these two faults only swap its reply. The session one
    // (8) is then sealed, the refusal (1) goes out clear.
    if (fault == Fault::InnerRetEight) reply = kit::Json{{"ret", kRetSessionExpired}, {"msg", "登录已过期，请重新登录"}};
    if (fault == Fault::Refused) reply = kit::Json{{"ret", kRetRefused}, {"msg", kRefusalMessage}};
    // A refusal goes out in the clear envelope, which the client reads before it opens anything
    // (the log upload's reply it never opens); an expired session travels sealed, since the
    // client notices it inside.
    const kit::Json* ret = kit::jsonMember(reply, "ret");
    // A "ret" of 1 leaves here, while 0, 8, a missing "ret" and one that is not an integer go on
    // to be sealed. A refusal without a text "msg" gets an empty message.
    if (ret && ret->is_number_integer() && ret->get<int>() != 0 && ret->get<int>() != kRetSessionExpired) {
        const kit::Json* message = kit::jsonMember(reply, "msg");
        const std::string text = message && message->is_string() ? message->get<std::string>() : std::string();
        return EnvelopeSealer::refusal(ret->get<int>(), text);
    }
    // The text is sealed like a real reply, so the client opens it without trouble and fails only
    // on parsing the content.
    kit::Json envelope = fault == Fault::PayloadNotJson ? sealer_->sealText("<html>服务器内部错误</html>")
                                                        : sealer_->seal(reply);
    // These overwrite one member of a finished envelope and leave the rest intact, so that the
    // client fails at that one step. Replies refused above have already returned and do not carry
    // them.
    if (fault == Fault::BadBase64) envelope["data"] = "%%% not base64 %%%";
    if (fault == Fault::BadRsaBlock) envelope["key"] = sealer_->unopenableKey();
    return envelope;
}

}  // namespace sandbox
