/*
 * Turns load, size and input calls into numbered JSON commands to a child browser, and the
 * browser's messages back into client callbacks. Starting takes three steps: start the process,
 * create a target, attach to it; page commands given before the session id arrives queue in
 * waiting_ and are sent once it does. An answer finds its callback by number, and a message
 * without a number is handled as an event. A main load runs from the moment its held request is
 * allowed, which records loaderId_ and sets loading_, until a load event, a failure or a stop
 * clears both. Once failure_ is set it stays set, and command() sends nothing more.
 */
#include "platform/web/BrowserEngine.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/web/BrowserProcess.h"
#include "platform/web/CertificatePins.h"
#include "platform/web/WebView.h"

#include <openssl/evp.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace kit {
namespace {

// Screencast pictures are decoded on the reader thread: a message far beyond what a page's
// picture needs is dropped rather than decoded.
constexpr std::size_t kBrowserMaxPictureText = 48u << 20;
constexpr int kBrowserMessageDepth = 64;

// Returns nothing for text that is too long, not a multiple of four characters, or rejected by the
// decoder. The size limit also keeps the length within the int that EVP_DecodeBlock takes.
std::optional<std::vector<std::uint8_t>> browserBase64Decode(const std::string& text) {
    if (text.size() % 4 != 0 || text.size() > kBrowserMaxPictureText) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts three bytes for every four characters, padding included, so the bytes
    // that stand for "=" are cut off here. "TQ==" decodes to a length of 3, has 2 padding
    // characters and leaves 1 byte.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

// The pointer leads into the object itself, so it may be used only while that object lives
// unchanged. It is null when the member is missing or is not a string.
const std::string* browserText(const Json& object, std::string_view key) {
    const Json* value = jsonMember(object, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// A missing member and an empty one look the same to the caller, so an id that may still be unset
// has to be tested for empty before it is compared, as handleEvent() does with foreignLoaderId_.
std::string browserTextOr(const Json& object, std::string_view key) {
    const std::string* text = browserText(object, key);
    return text ? *text : std::string();
}

bool browserInternalScheme(const std::string& url) {
    return url.rfind("about:", 0) == 0 || url.rfind("javascript:", 0) == 0;
}

}  // namespace

// Without a browser setting the executable stays empty, which makes launch() search $PATH.
BrowserEngine::Configuration BrowserEngine::Configuration::fromSettings(const Settings& settings) {
    Configuration configuration;
    if (const auto browser = settings.path("web.browser")) configuration.executable = *browser;
    configuration.extraAuthorities = settings.path("api.caFile");
    return configuration;
}

// launch() runs here and not in the constructor because weak_from_this() is empty until a
// shared_ptr owns the engine; callbacks made any earlier would never find it.
std::shared_ptr<BrowserEngine> BrowserEngine::create(RunLoop& loop, Configuration configuration) {
    std::shared_ptr<BrowserEngine> engine(new BrowserEngine(loop, std::move(configuration)));
    engine->launch();
    return engine;
}

BrowserEngine::BrowserEngine(RunLoop& loop, Configuration configuration)
    : loop_(loop), configuration_(std::move(configuration)) {}

// Defined here because destroying the unique_ptr needs the complete BrowserProcess, which the
// header only declares.
BrowserEngine::~BrowserEngine() = default;

pid_t BrowserEngine::processId() const { return process_ ? process_->pid() : -1; }

std::vector<std::string> BrowserEngine::launchArguments(const std::vector<std::string>& pins, bool withoutSandbox) {
    std::vector<std::string> arguments = {
        "--headless",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-breakpad",
        "--disable-domain-reliability",
        "--disable-client-side-phishing-detection",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-features=Translate,MediaRouter,OptimizationHints,AutofillServerCommunication",
        "--no-pings",
        "--mute-audio",
        "--hide-scrollbars",
        "--disable-dev-shm-usage",
        "--password-store=basic",
    };
    // The pins travel as one switch, joined by commas: "a" and "b" end in "=a,b". With no pins the
    // switch is left out altogether.
    if (!pins.empty()) {
        std::string list = "--ignore-certificate-errors-spki-list=";
        for (std::size_t i = 0; i < pins.size(); ++i) list += (i ? "," : "") + pins[i];
        arguments.push_back(list);
    }
    if (withoutSandbox) arguments.push_back("--no-sandbox");
    return arguments;
}

// Looks for parts of the text, so a prefix such as "net::" does not matter, and the first match
// wins. "net::ERR_CONNECTION_TIMED_OUT" contains TIMED_OUT and becomes TimedOut; text that matches
// nothing stays Other. The original text is kept in the message in either case.
TransportError BrowserEngine::transportErrorFor(std::string_view errorText) {
    using Kind = TransportError::Kind;
    const auto has = [&](std::string_view part) { return errorText.find(part) != std::string_view::npos; };
    Kind kind = Kind::Other;
    if (has("ERR_ABORTED")) {
        kind = Kind::Cancelled;
    } else if (has("TIMED_OUT")) {
        kind = Kind::TimedOut;
    } else if (has("ERR_CERT_") || has("ERR_SSL_") || has("ERR_BAD_SSL")) {
        kind = Kind::SecureConnectionFailed;
    } else if (has("CONNECTION_REFUSED") || has("NAME_NOT_RESOLVED") || has("ADDRESS_UNREACHABLE") ||
               has("INTERNET_DISCONNECTED") || has("NAME_RESOLUTION_FAILED") || has("CONNECTION_FAILED") ||
               has("ADDRESS_INVALID")) {
        kind = Kind::CannotConnect;
    } else if (has("CONNECTION_RESET") || has("CONNECTION_CLOSED") || has("EMPTY_RESPONSE") ||
               has("CONTENT_LENGTH_MISMATCH") || has("INCOMPLETE_CHUNKED_ENCODING")) {
        kind = Kind::ConnectionLost;
    }
    return {kind, 0, "the page could not be loaded: " + std::string(errorText)};
}

void BrowserEngine::launch() {
    std::vector<std::string> pins;
    // A PEM file that cannot be read does not stop the launch: the error is logged and the browser
    // starts without pins.
    if (configuration_.extraAuthorities) {
        std::string error;
        if (auto read = CertificatePins::fromPemFile(*configuration_.extraAuthorities, error)) {
            pins = std::move(*read);
        } else {
            Log::line(error);
        }
    }
    const bool asRoot = geteuid() == 0;
    std::filesystem::path executable = configuration_.executable;
    if (executable.empty()) executable = BrowserProcess::findOnPath({"chromium-headless-shell", "chromium"});

    // The callbacks below run off the main thread. They carry a weak reference and lock it only
    // inside functions posted to the loop; a lock taken on the reader thread could become the last
    // owner and destroy the engine there. The loop is held by plain pointer, so it has to outlive
    // these callbacks.
    const std::weak_ptr<BrowserEngine> weak = weak_from_this();
    RunLoop* loop = &loop_;
    auto onMessage = [weak, loop](std::string text) {
        auto message = parseJson(text, kBrowserMessageDepth);
        if (!message || !message->is_object()) return;
        if (browserTextOr(*message, "method") == "Page.screencastFrame") {
            // Decoded here, off the main thread; only the picture and the frame's number travel.
            const Json* params = jsonMember(*message, "params");
            if (!params) return;
            const Json* number = jsonMember(*params, "sessionId");
            const std::string* data = browserText(*params, "data");
            const Json* metadata = jsonMember(*params, "metadata");
            const Json* width = metadata ? jsonMember(*metadata, "deviceWidth") : nullptr;
            // Without its number a frame cannot be acknowledged, so it is dropped whole. A frame
            // whose picture is missing or cannot be decoded is still posted, with a null image, so
            // that the acknowledgement goes out.
            if (!number || !number->is_number_integer()) return;
            ImagePtr frame;
            if (data) {
                if (const auto bytes = browserBase64Decode(*data)) {
                    ImageCodec::Decoded decoded = ImageCodec::decode(*bytes);
                    if (decoded.surface) {
                        // The scale is picture pixels per page point: a picture 780 pixels wide
                        // for a device width of 390 gives 2. If either width is missing or zero,
                        // the scale is 1.
                        const double pixels = cairo_image_surface_get_width(decoded.surface.get());
                        const double points = width && width->is_number() ? width->get<double>() : 0;
                        const double scale = points > 0 && pixels > 0 ? pixels / points : 1;
                        frame = Image::adopt(decoded.surface.release(), scale);
                    }
                }
            }
            loop->post([weak, sessionId = number->get<int>(), frame = std::move(frame)]() mutable {
                if (const auto self = weak.lock()) self->screencastFrame(sessionId, std::move(frame));
            });
            return;
        }
        loop->post([weak, message = std::move(*message)] {
            if (const auto self = weak.lock()) self->handle(message);
        });
    };
    auto onExit = [weak, loop] {
        loop->post([weak] {
            if (const auto self = weak.lock()) self->browserExited();
        });
    };
    std::string error;
    process_ = BrowserProcess::start(executable, launchArguments(pins, asRoot), std::move(onMessage),
                                     std::move(onExit), error);
    // create() has not returned yet, so no client can be set and nobody is called. The reason is
    // kept in failure_, and each later load() reports it.
    if (!process_) {
        failure_ = error;
        Log::line(error);
        return;
    }
    if (asRoot) Log::line("web: the browser engine runs without its process sandbox (the client runs as root)");
    // These two commands go without a session, since they are what obtains it. The target id is
    // stored before attaching because page events are matched against it as the main frame's id.
    // An error or a missing id in either answer is treated like a browser that has stopped.
    command("Target.createTarget", {{"url", "about:blank"}}, false, [weak](const Json& result, const Json* err) {
        const auto self = weak.lock();
        if (!self) return;
        const std::string* target = browserText(result, "targetId");
        if (err || !target) {
            self->browserExited();
            return;
        }
        self->targetId_ = *target;
        self->command("Target.attachToTarget", {{"targetId", *target}, {"flatten", true}}, false,
                      [weak](const Json& attachedResult, const Json* attachError) {
                          const auto engine = weak.lock();
                          if (!engine) return;
                          const std::string* session = browserText(attachedResult, "sessionId");
                          if (attachError || !session) {
                              engine->browserExited();
                              return;
                          }
                          engine->attached(*session);
                      });
    });
}

void BrowserEngine::attached(const std::string& sessionId) {
    sessionId_ = sessionId;
    // The event domains and the interception are switched on before any waiting command is sent. A
    // queued navigation sent earlier could start without being held for the client's decision.
    // Only document requests match the pattern; images, scripts and other resources pass without
    // being held.
    sendNow("Page.enable", Json::object(), true, nullptr);
    sendNow("Page.setLifecycleEventsEnabled", {{"enabled", true}}, true, nullptr);
    sendNow("Network.enable", Json::object(), true, nullptr);
    sendNow("Fetch.enable",
            {{"patterns", Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}}})}},
            true, nullptr);
    // An earlier resize() could only store the size, so it is repeated now that there is a
    // session. With no width set yet, the screencast starts at the first later resize().
    if (viewport_.width > 0) {
        resize(viewport_, scale_);
    }
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [method, params, reply] : waiting) sendNow(method, params, true, std::move(reply));
}

// After a failure the command is dropped and its reply is never called. A page command given
// before attaching is queued with its reply and keeps its place in the order; one that is not for
// the page goes out at once.
void BrowserEngine::command(const std::string& method, Json params, bool page, Reply reply) {
    if (failure_) return;
    if (page && sessionId_.empty()) {
        waiting_.emplace_back(method, std::move(params), std::move(reply));
        return;
    }
    sendNow(method, params, page, std::move(reply));
}

// Skips the queue and the check of failure_, so page commands may come here only once sessionId_
// is set. A command without a reply leaves no entry in replies_, and handle() then ignores its
// answer.
void BrowserEngine::sendNow(const std::string& method, const Json& params, bool page, Reply reply) {
    if (!process_) return;
    const int id = nextId_++;
    Json message = {{"id", id}, {"method", method}, {"params", params}};
    if (page) message["sessionId"] = sessionId_;
    if (reply) replies_[id] = std::move(reply);
    process_->send(toJsonText(message));
}

void BrowserEngine::handle(const Json& message) {
    if (const Json* id = jsonMember(message, "id"); id && id->is_number_integer()) {
        const auto found = replies_.find(id->get<int>());
        if (found == replies_.end()) return;
        // The reply is taken out of the map before it runs, because it may send further commands
        // or reach browserExited(), which clears replies_ and would destroy the function while it
        // is running.
        Reply reply = std::move(found->second);
        replies_.erase(found);
        const Json* result = jsonMember(message, "result");
        // The reply always gets an object as its result, an empty one if the answer has none; the
        // error pointer is null when the answer carries no error.
        reply(result ? *result : Json::object(), jsonMember(message, "error"));
        return;
    }
    const std::string* method = browserText(message, "method");
    const Json* params = jsonMember(message, "params");
    if (method && params && params->is_object()) handleEvent(*method, *params);
}

void BrowserEngine::handleEvent(const std::string& method, const Json& params) {
    if (method == "Fetch.requestPaused") {
        requestPaused(params);
    } else if (method == "Page.frameRequestedNavigation") {
        frameRequestedNavigation(params);
    } else if (method == "Network.responseReceived") {
        // Only the answer to the main document counts, recognised by the loader id taken from its
        // held request. A status of 404 fails the load with BadStatus and code 404; as that clears
        // loading_, a load event that follows is not reported as a finish.
        if (!loading_ || browserTextOr(params, "requestId") != loaderId_) return;
        const Json* response = jsonMember(params, "response");
        const Json* status = response ? jsonMember(*response, "status") : nullptr;
        if (status && status->is_number()) {
            const long code = static_cast<long>(status->get<double>());
            if (code >= 400) {
                fail({TransportError::Kind::BadStatus, code, format("the page answered with status %ld", code)});
            }
        }
    } else if (method == "Network.loadingFailed") {
        // The failed request may belong to the dropped navigation to another scheme, which frees a
        // held load, or to the main load, which is reported to the client. The two ids are checked
        // separately.
        if (!foreignLoaderId_.empty() && browserTextOr(params, "requestId") == foreignLoaderId_) releaseHeld();
        if (!loading_ || browserTextOr(params, "requestId") != loaderId_) return;
        fail(transportErrorFor(browserTextOr(params, "errorText")));
    } else if (method == "Page.lifecycleEvent") {
        // Events of subframes, of earlier loaders and of lifecycle stages other than "load" are
        // passed over, so they cannot end the current load.
        if (!loading_ || browserTextOr(params, "frameId") != targetId_ ||
            browserTextOr(params, "loaderId") != loaderId_ || browserTextOr(params, "name") != "load") {
            return;
        }
        // The state is cleared before the client is called, so the client may start another load
        // from inside the callback.
        loading_ = false;
        loaderId_.clear();
        if (const auto client = client_.lock()) client->engineDidFinishLoad();
    } else if (method == "Page.frameStartedNavigating") {
        // Notes the loader of the navigation that is going to be dropped, so that its failure can
        // be told from that of an ordinary load.
        if (foreignInFlight_ && browserTextOr(params, "frameId") == targetId_ &&
            !WebView::isLoadableURL(browserTextOr(params, "url"))) {
            foreignLoaderId_ = browserTextOr(params, "loaderId");
        }
    } else if (method == "Page.frameStoppedLoading") {
        // A second way to learn that the dropped navigation is over. Whichever event comes first
        // releases the held load, and the other then finds nothing to do.
        if (browserTextOr(params, "frameId") == targetId_) releaseHeld();
    } else if (method == "Target.detachedFromTarget" || method == "Inspector.targetCrashed") {
        browserExited();
    }
}

// With no client set, or one that is gone, the load is allowed.
bool BrowserEngine::decide(const std::string& url, WebNavigationType type) {
    const auto client = client_.lock();
    return client ? client->engineShouldStartLoad(url, type) : true;
}

// Each held request gets exactly one answer here, continue or fail; without one the browser would
// keep it waiting. The navigation type comes from what the page announced for this frame, else
// from the client's own load or reload, and in both cases only if the address is the same.
void BrowserEngine::requestPaused(const Json& params) {
    const std::string requestId = browserTextOr(params, "requestId");
    const Json* request = jsonMember(params, "request");
    const std::string url = request ? browserTextOr(*request, "url") : std::string();
    const std::string frameId = browserTextOr(params, "frameId");
    WebNavigationType type = WebNavigationType::Other;
    const bool mainFrame = frameId == targetId_;
    if (const auto asked = requested_.find(frameId); asked != requested_.end()) {
        if (asked->second.url == url) type = asked->second.type;
        // The announcement is used up even when the address differs, and so is intent_ below for
        // the main frame. If the same frame is held again with nothing new asked for, the type is
        // Other.
        requested_.erase(asked);
    } else if (mainFrame && intent_ && intent_->url == url) {
        type = intent_->type;
    }
    if (mainFrame) intent_.reset();
    const bool allowed = WebView::isLoadableURL(url) && decide(url, type);
    if (!allowed) {
        // A refusal leaves current_, loaderId_ and loading_ as they were, so reload() still goes
        // to the last page that was allowed.
        sendNow("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}}, true, nullptr);
        return;
    }
    sendNow("Fetch.continueRequest", {{"requestId", requestId}}, true, nullptr);
    if (!mainFrame) return;
    current_ = url;
    // From here on events are matched against this loader, and those of a load it replaces no
    // longer fit.
    loaderId_ = browserTextOr(params, "networkId");
    // If a load is already running, the new request takes its place without a second start
    // callback; the client then gets one finish or failure for the pair.
    if (!loading_) {
        loading_ = true;
        if (const auto client = client_.lock()) client->engineDidStartLoad();
    }
}

void BrowserEngine::frameRequestedNavigation(const Json& params) {
    const std::string url = browserTextOr(params, "url");
    const WebNavigationType type = webNavigationTypeForReason(browserTextOr(params, "reason"));
    if (WebView::isLoadableURL(url)) {
        // Decided when its request is held, which comes next.
        requested_[browserTextOr(params, "frameId")] = {url, type};
        return;
    }
    if (browserInternalScheme(url)) return;
    // Never fetched: the browser starts the navigation and drops it, having no handler for the
    // scheme. A load asked for meanwhile would be cancelled by it, so it waits until the frame
    // has stopped loading.
    if (browserTextOr(params, "frameId") == targetId_) foreignInFlight_ = true;
    // The answer is not used, since there is no held request to continue or refuse; the client
    // acts on the address inside the call. The flag is set beforehand so that a load() made from
    // there is held by navigate().
    decide(url, type);
}

void BrowserEngine::screencastFrame(int sessionId, ImagePtr frame) {
    // Acknowledged first and even without a picture, because the browser limits how many
    // unacknowledged frames it sends and would stop delivering them.
    sendNow("Page.screencastFrameAck", {{"sessionId", sessionId}}, true, nullptr);
    if (!frame) return;
    if (const auto client = client_.lock()) client->engineDidDrawFrame(std::move(frame));
}

void BrowserEngine::browserExited() {
    // Several events can report the same end, and only the first one acts. Pending replies are
    // discarded without being called. The client is told only if a load is running; otherwise it
    // learns of the failure at its next load().
    if (failure_) return;
    failure_ = "web: the browser engine stopped";
    Log::line(*failure_);
    replies_.clear();
    waiting_.clear();
    if (loading_) fail({TransportError::Kind::Other, 0, *failure_});
}

// Clears the state before calling the client, so that a new load can be started from the callback
// and late events of this one no longer match.
void BrowserEngine::fail(TransportError error) {
    loading_ = false;
    loaderId_.clear();
    if (const auto client = client_.lock()) client->engineDidFailLoad(error);
}

// Posted, so the client gets the failure after load() has returned. If the engine is gone by then,
// nothing is called.
void BrowserEngine::failLater(TransportError error) {
    loop_.post([weak = weak_from_this(), error = std::move(error)] {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto client = self->client_.lock()) client->engineDidFailLoad(error);
    });
}

void BrowserEngine::load(const std::string& url) {
    if (failure_) {
        // Decided like any load, then failed with the reason, as a real load fails: later.
        if (decide(url, WebNavigationType::Other)) {
            if (const auto client = client_.lock()) client->engineDidStartLoad();
            failLater({TransportError::Kind::Other, 0, *failure_});
        }
        return;
    }
    // Remembered so that requestPaused() can recognise the request by its address. current_
    // changes only there, once the request is allowed.
    intent_ = Intent{url, WebNavigationType::Other};
    navigate("Page.navigate", {{"url", url}});
}

void BrowserEngine::reload() {
    // Does nothing until a main page has been allowed at least once.
    if (!current_) return;
    if (failure_) {
        load(*current_);
        return;
    }
    intent_ = Intent{*current_, WebNavigationType::Reload};
    navigate("Page.reload", Json::object());
}

// Does nothing unless a navigation to another scheme is pending, so it may be called for any stop
// of the main frame. The held load is moved out and its slot emptied before it is sent.
void BrowserEngine::releaseHeld() {
    if (!foreignInFlight_) return;
    foreignInFlight_ = false;
    foreignLoaderId_.clear();
    if (held_) {
        auto held = std::move(*held_);
        held_.reset();
        command(held.first, std::move(held.second), true);
    }
}

// There is one slot for a held load, so a later load or reload replaces an earlier one that is
// still waiting.
void BrowserEngine::navigate(const std::string& method, Json params) {
    if (foreignInFlight_) {
        held_ = std::make_pair(method, std::move(params));
        return;
    }
    command(method, std::move(params), true);
}

// Forgets the held load as well, or it would start after the stop. A running load is reported as
// Cancelled at once; that clears loading_, so the browser's own abort message for it is not
// reported a second time.
void BrowserEngine::stop() {
    intent_.reset();
    held_.reset();
    command("Page.stopLoading", Json::object(), true);
    if (loading_) fail({TransportError::Kind::Cancelled, 0, "the load was stopped"});
}

void BrowserEngine::resize(Size size, double scale) {
    viewport_ = size;
    scale_ = scale > 0 ? scale : 1;
    if (sessionId_.empty()) return;  // sent once attached
    // The browser gets whole numbers of at least 1, even for an empty view.
    const int width = std::max(1, static_cast<int>(std::lround(size.width)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height)));
    command("Emulation.setDeviceMetricsOverride",
            {{"width", width}, {"height", height}, {"deviceScaleFactor", scale_}, {"mobile", true}}, true);
    // The picture limits are given when the screencast starts, so it is restarted for each new
    // size. They are in pixels: a width of 390 at scale 2 allows pictures 780 wide.
    command("Page.stopScreencast", Json::object(), true);
    command("Page.startScreencast",
            {{"format", "png"},
             {"maxWidth", static_cast<int>(std::lround(width * scale_))},
             {"maxHeight", static_cast<int>(std::lround(height * scale_))},
             {"everyNthFrame", 1}},
            true);
}

// A press and a release at the same point, each with a click count of 1, make one click for the
// page.
void BrowserEngine::tap(Point point) {
    for (const char* type : {"mousePressed", "mouseReleased"}) {
        command("Input.dispatchMouseEvent",
                {{"type", type}, {"x", point.x}, {"y", point.y}, {"button", "left"}, {"clickCount", 1}}, true);
    }
}

// The wheel turns against the finger: a drag up by 20 has a delta.y of -20 and is sent as deltaY
// 20, which scrolls the page down.
void BrowserEngine::drag(Point point, Point delta) {
    command("Input.dispatchMouseEvent",
            {{"type", "mouseWheel"}, {"x", point.x}, {"y", point.y}, {"deltaX", -delta.x}, {"deltaY", -delta.y}}, true);
}

void BrowserEngine::insertText(const std::string& text) { command("Input.insertText", {{"text", text}}, true); }

void BrowserEngine::pressKey(Key key) {
    struct Named {
        const char* key;
        int code;
        const char* text;
    };
    Named named{"Enter", 13, "\r"};
    switch (key) {
        case Key::Return: named = {"Enter", 13, "\r"}; break;
        case Key::Tab: named = {"Tab", 9, "\t"}; break;
        case Key::Escape: named = {"Escape", 27, ""}; break;
        case Key::Backspace: named = {"Backspace", 8, ""}; break;
        case Key::Up: named = {"ArrowUp", 38, ""}; break;
        case Key::Down: named = {"ArrowDown", 40, ""}; break;
        case Key::Left: named = {"ArrowLeft", 37, ""}; break;
        case Key::Right: named = {"ArrowRight", 39, ""}; break;
        case Key::Home: named = {"Home", 36, ""}; break;
        case Key::End: named = {"End", 35, ""}; break;
        case Key::A:
        case Key::C:
        case Key::V:
        case Key::X: return;  // letters reach a page as text
    }
    Json down = {{"type", "keyDown"}, {"key", named.key}, {"code", named.key}, {"windowsVirtualKeyCode", named.code}};
    // Return and Tab also carry the character they type. For the other keys the member is left
    // out, so they act as keys without entering text.
    if (*named.text) down["text"] = named.text;
    command("Input.dispatchKeyEvent", down, true);
    command("Input.dispatchKeyEvent",
            {{"type", "keyUp"}, {"key", named.key}, {"code", named.key}, {"windowsVirtualKeyCode", named.code}}, true);
}

}  // namespace kit
