/*
 * Encrypts a reply's text under a one-time AES key and wraps that key under the client's RSA key,
 * so the reader needs the private half to get at the text. Objects are first turned into JSON text
 * and then take the same path as raw text.
 */
#include "sandbox/EnvelopeSealer.h"

#include "sandbox/SandboxCrypto.h"


namespace sandbox {
namespace {

constexpr std::string_view kKeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

EnvelopeSealer::EnvelopeSealer(EVP_PKEY* replyPublicKey, std::string iv)
    : replyPublicKey_(replyPublicKey), iv_(std::move(iv)) {}

kit::Json EnvelopeSealer::seal(const kit::Json& reply) const { return sealText(kit::toJsonText(reply)); }

kit::Json EnvelopeSealer::sealText(std::string_view plainText) const {
    // Sixteen ASCII characters serve directly as the 16-byte AES-128 key, so the same string can
    // be wrapped below without conversion.
    const std::string keyText = SandboxCrypto::randomText(kKeyAlphabet, 16);
    const auto cipher = SandboxCrypto::aes128CbcEncrypt(plainText, keyText, iv_);
    const auto wrapped = SandboxCrypto::rsaEncrypt(replyPublicKey_, keyText);
    // If either step fails, the caller gets a refusal, not a half-filled envelope.
    if (!cipher || !wrapped) return refusal(500, "服务器加密失败");
    return kit::Json{{"ret", 0},
                     {"msg", ""},
                     {"data", SandboxCrypto::base64Encode(*cipher)},
                     {"key", SandboxCrypto::base64Encode(*wrapped)}};
}

kit::Json EnvelopeSealer::refusal(int ret, std::string_view message) {
    return kit::Json{{"ret", ret}, {"msg", message}};
}

std::string EnvelopeSealer::unopenableKey() const {
    return SandboxCrypto::base64Encode(std::string(SandboxCrypto::rsaBlockSize(replyPublicKey_), '\xff'));
}

}  // namespace sandbox
