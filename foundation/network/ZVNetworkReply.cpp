// ZVNetwork: what happens to a reply once the HTTP client has read it.

#include "foundation/network/CryptorTools.h"
#include "foundation/network/DecryptedResponse.h"
#include "foundation/network/ResponseEnvelope.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/URLValidation.h"

#include <algorithm>

namespace {

// Finds where a text stops being JSON, without keeping anything it reads.
class JsonErrorFinder final : public nlohmann::json_sax<kit::Json> {
public:
    std::size_t position = 0;
    bool failed = false;

    // Returning true tells the parser to go on; the value itself is dropped. The other handlers
    // work alike, up to parse_error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t where, const std::string&, const nlohmann::detail::exception&) override {
        position = where;
        failed = true;
        // Stops the parser, so the position kept is that of the first error.
        return false;
    }
};

// Why a text is not acceptable JSON, in words that quote none of it.
std::string jsonErrorReason(std::string_view text) {
    if (text.empty()) return "no JSON text (0 bytes)";
    JsonErrorFinder finder;
    // The result is not needed, because the finder records a failure itself.
    kit::Json::sax_parse(text, &finder);
    if (finder.failed) {
        // The position counts from 1; at the end of the text the parser stands one past it.
        return kit::format("invalid JSON at byte %zu of %zu", std::min(finder.position, text.size()), text.size());
    }
    // The text was refused by kit::parseJson but passes this grammar check, which leaves the
    // nesting limit as the reason.
    return kit::format("JSON nested deeper than %d levels", kit::kJsonMaxDepth);
}

// A failure value from a "msg": its text, nothing when absent, else its JSON text.
ZVFailure failureOf(const kit::Json* message) {
    if (!message) return {};
    if (message->is_string()) return ZVFailure(message->get<std::string>());
    // A message that is a number, such as 404, becomes the text "404".
    return ZVFailure(kit::toJsonText(*message));
}

// A missing callback becomes one that does nothing: calling an empty one would throw.
void guardCallbacks(ZVNetwork::Success& success, ZVNetwork::Failure& failure) {
    if (!success) success = [](const kit::Json&) {};
    if (!failure) failure = [](const ZVFailure&) {};
}

// An expired session clears the signed-in flag (replies are handled on the main thread, the
// flag's thread).
void expireSession() {
    const auto param = ZVParamModel::sharedParamModel();
    // Several waiting requests may report the same expiry; the test keeps the later ones from
    // setting the flag again.
    if (param->isLogin()) param->setIsLogin(false);
}

// Step 5: the payload, through the response cache when it carries "cacheCode".
void deliverPayload(const DecryptedResponse& response, const std::string& url, const ZVNetwork::Success& success) {
    const auto& payload = response.data;
    const kit::Json* cacheCode = payload ? kit::jsonMember(*payload, "cacheCode") : nullptr;
    // A null "cacheCode", or one that gives no integer, counts as absent: the payload is then
    // delivered without touching the cache.
    const auto code = cacheCode && !cacheCode->is_null() ? ResponseEnvelope::integerOf(cacheCode) : std::nullopt;
    if (!code) {
        if (payload) {
            success(*payload);
        } else if (response.msg) {
            success(*response.msg);
        } else {
            success(kit::Json::object());
        }
        return;
    }

    const std::string keyAddress = url.substr(0, url.find('?'));
    // A code other than 0 marks the payload as fresh: it is delivered, then stored. Code 0 means
    // the copy stored earlier is the answer.
    if (*code != 0) {
        success(*payload);
        const auto stored = ZVNetwork::storedCacheAddress(keyAddress, *payload);
        if (stored && kit::isValidHttpURL(*stored)) {
            ZVRequestCache::sharedCache().setData(kit::toJsonText(*payload), *stored);
        }
        return;
    }
    // The lookup uses the version in the sent address. A payload fetched from ".../7/0/ios" with
    // "cacheVersion" 12 was stored under ".../7/12/ios", so a later request to that address finds
    // it.
    const auto cached = ZVRequestCache::cacheForURL(keyAddress);
    const auto copy = cached ? kit::parseJson(*cached) : std::nullopt;
    // If the copy is missing or does not parse, the reply's own payload is delivered instead.
    success(copy ? *copy : *payload);
}

}  // namespace

std::optional<kit::Json> ZVNetwork::dictionaryWithJsonString(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    auto value = kit::parseJson(*text);
    if (!value) kit::Log::line("json解析失败：" + jsonErrorReason(*text));
    return value;
}

void ZVNetwork::handleReply(const kit::HttpClient::Reply& reply, const std::string& url, ReplyKind kind,
                            Success success, Failure failure) {
    guardCallbacks(success, failure);
    const bool upload = kind != ReplyKind::Request;
    // An error is tested first, so it wins over any object the reply may also carry.
    if (reply.error) {
        if (upload) kit::Log::line("Error: " + reply.error->description());
        failure(ZVFailure(*reply.error));
        return;
    }
    if (upload) kit::Log::line("Success: " + (reply.object ? kit::toJsonText(*reply.object) : std::string("(null)")));

    const auto envelope = reply.object ? ResponseEnvelope::fromJson(*reply.object) : std::nullopt;
    if (!envelope) {
        failure(ZVFailure(kFormatErrorMessage));
        return;
    }
    // Tested before the data, so a failing reply reports its "msg" whether or not it has a
    // payload.
    if (!envelope->succeeded()) {
        failure(failureOf(envelope->msg));
        return;
    }
    // A success without data must end here: decryptResponse() would report it as a failure if it
    // had no key either.
    if (!envelope->data) {
        success(kit::Json::object());
        return;
    }
    if (kind == ReplyKind::FileUpload) {
        success(*reply.object);
        return;
    }
    decryptResponse(*reply.object, url, std::move(success), std::move(failure));
}

void ZVNetwork::decryptResponse(const kit::Json& envelope, const std::string& url, Success success,
                                Failure failure) {
    // This method can also be called directly, so it guards the callbacks again; those from
    // handleReply() pass unchanged.
    guardCallbacks(success, failure);
    const kit::Json* key = ResponseEnvelope::member(envelope, "key");
    if (!key || (key->is_string() && key->get_ref<const std::string&>().empty())) {
        // An empty message is still a message: message() returns an empty text and isEmpty() is
        // false. That keeps this case apart from a failure without any message.
        failure(ZVFailure(std::string()));
        return;
    }
    // A key that is not a string, or cannot be decrypted, leaves keyText empty. The later steps
    // pass such gaps on, and the single test of response below reports them as a format error.
    const auto keyText =
        key->is_string() ? ZVCryptor::getRSAPrivateTool().RSADecryptString(key->get_ref<const std::string&>())
                         : std::nullopt;
    const kit::Json* data = ResponseEnvelope::member(envelope, "data");
    std::optional<std::string> plainText;
    if (keyText && data && data->is_string()) {
        const auto iv = ivData();
        plainText = CryptorTools::AESDecryptString(data->get_ref<const std::string&>(), *keyText,
                                                   ByteCoding::ByteView(iv));
    }
    // Without plain text the call returns nothing and logs nothing; a log line appears only when
    // decrypted text is not valid JSON.
    auto inner = dictionaryWithJsonString(plainText ? std::optional<std::string_view>(*plainText) : std::nullopt);
    const auto response = inner ? DecryptedResponse::fromJson(std::move(*inner)) : std::nullopt;
    if (!response) {
        failure(ZVFailure(kFormatErrorMessage));
        return;
    }
    if (!response->succeeded()) {
        // The opened reply has its own status besides the envelope's, and the session is judged by
        // this inner one. The flag is cleared before the failure callback, which therefore already
        // sees the signed-out state.
        if (response->sessionExpired()) expireSession();
        failure(failureOf(response->msg ? &*response->msg : nullptr));
        return;
    }
    deliverPayload(*response, url, success);
}

std::optional<std::string> ZVNetwork::storedCacheAddress(std::string_view keyAddress, const kit::Json& payload) {
    const kit::Json* version = kit::jsonMember(payload, "cacheVersion");
    // A null, an object or an array cannot serve as a version, so such a payload is not stored.
    if (!version || !(version->is_string() || version->is_number() || version->is_boolean())) return std::nullopt;
    const std::string versionText = kit::formValueText(*version);
    if (versionText.empty()) return std::nullopt;

    const auto schemeEnd = keyAddress.find("://");
    const auto pathStart = schemeEnd == std::string_view::npos ? schemeEnd : keyAddress.find('/', schemeEnd + 3);
    // Without a scheme or a path there is no version element to replace, and the address is
    // returned unchanged.
    if (pathStart == std::string_view::npos) return std::string(keyAddress);
    auto elements = kit::split(keyAddress.substr(pathStart + 1), "/");
    // The version element stands right before the last one ("…/cities/<agency>/<version>/ios").
    if (elements.size() >= 2 && elements[elements.size() - 2] == "0") {
        // Encoded as a path segment, so that the version text remains one element of the address.
        elements[elements.size() - 2] = kit::percentEncode(versionText, kit::kPathSegmentAllowedCharacters);
    }
    return std::string(keyAddress.substr(0, pathStart + 1)) + kit::join(elements, "/");
}
