/*
 * Signs addresses and starts the calls to the API. A public call gets its signed address from
 * appToken() and gives it to sendRequest() with a small lambda that picks GET, form POST or
 * multipart POST. The same address travels on to handleReply(), which derives the cache address
 * from it. A call that fails before sending takes the same reply path through failLocally(). The
 * device identifier and the model provider are shared by all tokens and guarded by one mutex.
 */
#include "foundation/network/ZVNetwork.h"

#include "foundation/network/NSString+Encrypto.h"
#include "foundation/network/NSString+Hash.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

#include <cmath>
#include <mutex>

namespace {

// The keychain item that keeps the device identifier.
constexpr const char* kDeviceIdService = "UUID";
constexpr const char* kDeviceIdAccount = "UUID";

// Replies to requests are read as JSON from these media types; uploads keep the JSON set.
const std::set<std::string>& requestContentTypes() {
    static const std::set<std::string> types{"application/json", "text/plain", "text/json", "text/javascript",
                                             "text/html"};
    return types;
}

// The identifier kept for the process and the device-model source: the transport's only state.
struct NetworkState {
    std::mutex mutex;
    std::optional<std::string> deviceId;
    std::function<std::string()> deviceString;
};

NetworkState& state() {
    static NetworkState shared;
    return shared;
}

std::string deviceString() {
    std::function<std::string()> provider;
    {
        // The provider is copied under the lock and called after its release. The mutex is not
        // recursive, so a provider that called getUUID() would otherwise block itself.
        std::lock_guard lock(state().mutex);
        provider = state().deviceString;
    }
    if (provider) return provider();
    // Commas separate the token's fields, so one inside the model would add a field: "iPhone14,2"
    // becomes "iPhone14-2".
    return kit::replaceAll(kit::Runtime::current().device().machine(), ",", "-");
}

kit::Clock::Duration timeoutOf(double seconds) {
    // A NaN or infinite value becomes 20 s before the lower bound applies. Zero and negative
    // values end up as 0.001 s, so -5 gives 0.001.
    if (!std::isfinite(seconds)) seconds = ZVNetwork::kTimeoutInterval;
    return kit::seconds(std::max(seconds, 0.001));
}

// Sends through a fresh HTTP client and hands the reply to the envelope check.
void sendRequest(const std::string& sentUrl, ZVNetwork::ReplyKind kind, double timeout,
          const std::function<void(const kit::HttpClient&, kit::HttpClient::Completion)>& start,
          ZVNetwork::Success success, ZVNetwork::Failure failure) {
    kit::HttpClient client;
    client.setTimeoutInterval(timeoutOf(timeout));
    if (kind == ZVNetwork::ReplyKind::Request) client.setAcceptableContentTypes(requestContentTypes());
    // start runs before this function returns, which is why the callers' lambdas may capture by
    // reference. The completion can outlive the call, so it owns its address and callbacks.
    start(client, [sentUrl, kind, success = std::move(success), failure = std::move(failure)](
                      kit::HttpClient::Reply reply) { ZVNetwork::handleReply(reply, sentUrl, kind, success, failure); });
}

// A request that fails before anything is sent still answers once, later, on the main thread.
void failLocally(const std::string& sentUrl, ZVNetwork::ReplyKind kind, std::string why, ZVNetwork::Success success,
                 ZVNetwork::Failure failure) {
    kit::HttpClient::Reply reply;
    reply.error = kit::TransportError{kit::TransportError::Kind::InvalidRequest, 0, std::move(why)};
    // Queued rather than called directly, so the failure callback does not run inside the caller's
    // own upload call.
    kit::Runtime::current().mainQueue().async(
        [reply = std::move(reply), sentUrl, kind, success = std::move(success), failure = std::move(failure)] {
            ZVNetwork::handleReply(reply, sentUrl, kind, success, failure);
        });
}

}  // namespace

std::string ZVNetwork::getUUID() {
    auto& shared = state();
    // Held through the keychain read and write, so threads asking for the first time together
    // settle on one identifier.
    std::lock_guard lock(shared.mutex);
    if (shared.deviceId) return *shared.deviceId;
    kit::Runtime& runtime = kit::Runtime::current();
    auto stored = runtime.keychain().genericPassword(kDeviceIdService, kDeviceIdAccount);
    // An empty stored item counts as missing and is replaced by the vendor identifier.
    if (!stored || stored->empty()) {
        const std::string& vendor = runtime.device().identifierForVendor();
        if (vendor.empty()) return {};  // nothing kept: the next call tries again
        runtime.keychain().setGenericPassword(kDeviceIdService, kDeviceIdAccount, vendor);
        stored = vendor;
    }
    shared.deviceId = *stored;
    return *stored;
}

std::string ZVNetwork::getToken(const std::string& url) {
    kit::Runtime& runtime = kit::Runtime::current();
    const auto& settings = runtime.settings();
    // A missing setting counts as empty text but its comma stays: with neither setting the hashed
    // text is the address followed by ",,".
    const std::string sign = Hash::md5String(url + "," + settings.string("token.productWord").value_or("") + "," +
                                             settings.string("token.keyText").value_or(""));
    const auto seconds = static_cast<long>(runtime.clock().secondsSince1970());
    // getUUID() and deviceString() each take the state mutex themselves, so it must not be held
    // here.
    const std::string text = sign + "," + getUUID() + "," + kit::format("%ld", seconds) + "," + deviceString() +
                             "," + runtime.bundle().info().version + ",ios";
    return Encrypto::base64(text);
}

std::string ZVNetwork::appToken(const std::string& url) {
    const std::string repaired = kit::contains(url, "://") ? url : kit::replaceAll(url, ":/", "://");
    // The token is computed from the repaired address, so the sign covers the address that is
    // really sent.
    return repaired + "?token=" + getToken(repaired);
}

void ZVNetwork::post(const std::string& url, const kit::Json& params, Success success, Failure failure) {
    const std::string sent = appToken(url);
    sendRequest(sent, ReplyKind::Request, kTimeoutInterval,
         [&](const kit::HttpClient& client, kit::HttpClient::Completion done) {
             client.POST(sent, params, std::move(done));
         },
         std::move(success), std::move(failure));
}

void ZVNetwork::get(const std::string& url, const kit::Json& params, Success success, Failure failure) {
    get(url, kTimeoutInterval, params, std::move(success), std::move(failure));
}

void ZVNetwork::get(const std::string& url, double timeoutInterval, const kit::Json& params, Success success,
                    Failure failure) {
    const std::string sent = appToken(url);
    sendRequest(sent, ReplyKind::Request, timeoutInterval,
         [&](const kit::HttpClient& client, kit::HttpClient::Completion done) {
             client.GET(sent, params, std::move(done));
         },
         std::move(success), std::move(failure));
}

void ZVNetwork::uploadImageWithUrl(const std::string& url, const kit::Json& parmeter,
                                   const std::vector<std::string>& imageName, const std::vector<kit::ImagePtr>& image,
                                   Success success, Failure failure) {
    const std::string sent = appToken(url);
    std::vector<kit::HttpRequest::Part> files;
    for (std::size_t i = 0; i < imageName.size(); ++i) {
        // The names set the count, so images beyond the last name are ignored. With two names and
        // one image, the second round finds no image and ends the whole call. A null image pointer
        // ends it too.
        const auto jpeg = i < image.size() && image[i] ? image[i]->jpegData(1.0) : std::nullopt;
        if (!jpeg) {
            failLocally(sent, ReplyKind::ImageUpload,
                        i < image.size() ? "an image could not be encoded" : "fewer images than part names",
                        std::move(success), std::move(failure));
            // The callbacks have been moved away by now, so the loop must not go on.
            return;
        }
        files.push_back({imageName[i], std::string(jpeg->begin(), jpeg->end()), imageName[i] + ".png", "image/jpeg"});
    }
    sendRequest(sent, ReplyKind::ImageUpload, kTimeoutInterval,
         [&](const kit::HttpClient& client, kit::HttpClient::Completion done) {
             // The parts are moved out here, so this lambda can serve one start only.
             client.POST(sent, parmeter, std::move(files), std::move(done));
         },
         std::move(success), std::move(failure));
}

void ZVNetwork::uploadFileWithUrl(const std::string& url, const kit::Json& parmeter, std::string data,
                                  const std::string& name, const std::string& fileName, Success success,
                                  Failure failure) {
    const std::string sent = appToken(url);
    std::vector<kit::HttpRequest::Part> files{{name, std::move(data), fileName, "application/octet-stream"}};
    sendRequest(sent, ReplyKind::FileUpload, kTimeoutInterval,
         [&](const kit::HttpClient& client, kit::HttpClient::Completion done) {
             client.POST(sent, parmeter, std::move(files), std::move(done));
         },
         std::move(success), std::move(failure));
}

ByteCoding::Bytes ZVNetwork::ivData() {
    // The setting's characters are used as bytes directly, with no hex or Base64 decoding. A
    // missing setting gives no bytes.
    const std::string iv = kit::Runtime::current().settings().string("crypto.aesIv").value_or("");
    return ByteCoding::Bytes(iv.begin(), iv.end());
}

void ZVNetwork::setDeviceStringProvider(std::function<std::string()> provider) {
    std::lock_guard lock(state().mutex);
    // The provider is asked anew for each token, so a change takes effect from the next token on.
    state().deviceString = std::move(provider);
}

void ZVNetwork::resetForTests() {
    std::lock_guard lock(state().mutex);
    // Only the copy in memory goes. The keychain item stays, so the next getUUID() reads the same
    // identifier back.
    state().deviceId.reset();
    state().deviceString = nullptr;
}
