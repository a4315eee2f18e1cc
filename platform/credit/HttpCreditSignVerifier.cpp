/*
 * Sends the three texts to the configured address and reduces every outcome to one of three: no
 * error, kRefused or kUnreachable. verify() either posts kUnreachable to the main queue when it
 * cannot send, or leaves the answer to the reply callback.
 */
#include "platform/credit/HttpCreditSignVerifier.h"

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLSession.h"

#include <memory>

namespace kit {

namespace {

// The credit service answers within this; a person waits on it.
constexpr double kCreditVerifyTimeoutSeconds = 20;

}  // namespace

HttpCreditSignVerifier::HttpCreditSignVerifier() {
    if (Runtime::exists()) address_ = Runtime::current().settings().string("credit.verifyUrl");
}

void HttpCreditSignVerifier::verify(const std::string& appId, const std::string& sign, const std::string& params,
                                    Completion completion) {
    // Shared so that the callback owns the completion without holding this verifier, which may be
    // gone by the time the reply arrives.
    auto done = std::make_shared<Completion>(std::move(completion));
    const bool usable = address_ && hasPrefix(toLower(*address_), "https://") && URLSession::exists();
    if (!usable) {
        Runtime::current().mainQueue().async([done] { (*done)(std::string(kUnreachable)); });
        return;
    }
    HttpClient client;
    client.setTimeoutInterval(seconds(kCreditVerifyTimeoutSeconds));
    client.POST(*address_, Json{{"app_id", appId}, {"sign", sign}, {"params", params}},
                [done](HttpClient::Reply reply) {
                    if (reply.error) {
                        // Statuses 400 and 403 count as a verdict on the sign. Other failures,
                        // such as a 500 or a timeout, say nothing about it and read as
                        // unreachable.
                        const bool refused = reply.error->kind == TransportError::Kind::BadStatus &&
                                             (reply.error->code == 403 || reply.error->code == 400);
                        (*done)(std::string(refused ? kRefused : kUnreachable));
                        return;
                    }
                    // Only a JSON true passes: 1, "true", a missing member or a body that is not
                    // an object is refused.
                    const Json* valid = reply.object && reply.object->is_object() ? jsonMember(*reply.object, "valid")
                                                                                 : nullptr;
                    if (valid && valid->is_boolean() && valid->get<bool>()) {
                        (*done)(std::nullopt);
                    } else {
                        (*done)(std::string(kRefused));
                    }
                });
}

}  // namespace kit
