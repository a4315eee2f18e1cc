/*
 * Starts a certification and reports its outcome through a Session that the client and its pages
 * share. certify() ends the session before it, fills a new one and pushes the summary page, and
 * from there the pages drive the session until one of them calls finish(). The parameter text
 * stays encoded in the session and is decoded on each lookup by parameterValue().
 */
#include "platform/credit/CreditAuthClient.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/credit/CreditAuthPage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <optional>

namespace kit {
namespace {

std::unique_ptr<CreditAuthClient>& creditClientInstance() {
    static std::unique_ptr<CreditAuthClient> instance;
    return instance;
}

// Collects six bits per character and emits a byte once eight are held. For "TWE=", T (19) and W
// (22) make 1238, and shifting off the 4 spare bits gives 77, "M"; E then completes "a". Bits left
// over at the end are dropped, and a character outside the alphabet, even a space, fails the whole
// text.
std::optional<std::string> creditBase64Decode(std::string_view text) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        const auto value = kAlphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace

CreditAuthClient& CreditAuthClient::shared() {
    auto& instance = creditClientInstance();
    if (!instance) instance = std::make_unique<CreditAuthClient>();
    return *instance;
}

void CreditAuthClient::resetSharedForTests() { creditClientInstance().reset(); }

void CreditAuthClient::Session::finish(const char* status, bool popToPresenting) {
    if (done) return;
    // Set before the pop, because taking the summary page off the stack calls finish() again with
    // kCancelled, and that call must do nothing.
    done = true;
    if (popToPresenting) {
        if (const auto screen = presenting.lock()) {
            if (const auto navigation = screen->navigationController()) navigation->popToViewController(screen, true);
        }
    }
    if (auto callback = std::move(completion)) callback(Json{{kResultKey, status}});
}

std::string CreditAuthClient::parameterValue(const std::string& params, const std::string& key) {
    const auto decoded = creditBase64Decode(params);
    if (!decoded) return {};
    // Splitting comes before percent-decoding, so an encoded "&" or "=" stays inside its value.
    // The first pair with the key wins, and a missing key or bad encoding gives an empty string.
    for (const auto& pair : split(*decoded, "&")) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos || pair.substr(0, equals) != key) continue;
        return percentDecode(pair.substr(equals + 1)).value_or(std::string());
    }
    return {};
}

void CreditAuthClient::certify(const std::string& appId, const std::string& sign, const std::string& params,
                               const std::shared_ptr<ViewController>& presenting, const Json&, Completion completion) {
    if (session_) session_->finish(kCancelled, true);
    auto session = std::make_shared<Session>();
    session->appId = appId;
    session->params = params;
    session->presenting = presenting;
    session->completion = std::move(completion);
    session_ = session;
    const auto navigation = presenting ? presenting->navigationController() : nullptr;
    if (appId.empty() || sign.empty() || params.empty() || !navigation) {
        // Deferred so that the completion does not run inside certify(). No page was pushed, so
        // there is nothing to pop.
        Runtime::current().mainQueue().async([session] { session->finish(kCancelled, false); });
        return;
    }
    navigation->pushViewController(std::make_shared<CreditAuthPage>(session, CreditAuthPage::Step::Summary), true);
}

}  // namespace kit
