#pragma once

#include "platform/core/Json.h"
#include "sandbox/OpenSslHandles.h"

#include <string>
#include <string_view>

namespace sandbox {

// Wraps a decrypted reply into the envelope the client opens: {"ret": 0, "msg": "", "data":
// Base64 of the AES-128-CBC cipher text of the reply's JSON text, "key": Base64 of the AES key
// text, RSA-encrypted (PKCS#1 v1.5) under the client's reply key}. Every envelope has a fresh
// random key. Safe to use from several threads at once.
class EnvelopeSealer {
public:
    // The key is not owned and must outlive the sealer.
    EnvelopeSealer(EVP_PKEY* replyPublicKey, std::string iv);

    kit::Json seal(const kit::Json& reply) const;
    // An envelope around any plain text (the hostile "payload that is not JSON").
    kit::Json sealText(std::string_view plainText) const;

    // An envelope that refuses the request outright: nothing is encrypted.
    static kit::Json refusal(int ret, std::string_view message);

    // Base64 of one RSA block that no key can open (its value exceeds every modulus).
    std::string unopenableKey() const;

private:
    EVP_PKEY* replyPublicKey_;
    std::string iv_;
};

}  // namespace sandbox
