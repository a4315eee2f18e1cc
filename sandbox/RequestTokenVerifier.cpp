/*
 * Accepts a request token only if its sign equals the one computed afresh from the address, the
 * product word and the key text. tokenOfQuery() takes the token from the raw query, and verify()
 * decodes and splits it.
 */
#include "sandbox/RequestTokenVerifier.h"

#include "platform/core/Text.h"
#include "sandbox/SandboxCrypto.h"

#include <openssl/crypto.h>

namespace sandbox {

RequestTokenVerifier::RequestTokenVerifier(std::string productWord, std::string tokenKeyText)
    : productWord_(std::move(productWord)), tokenKeyText_(std::move(tokenKeyText)) {}

std::string RequestTokenVerifier::signFor(std::string_view address) const {
    std::string text(address);
    text += ',';
    text += productWord_;
    text += ',';
    text += tokenKeyText_;
    return SandboxCrypto::md5Hex(text);
}

std::optional<RequestTokenVerifier::Token> RequestTokenVerifier::verify(std::string_view address,
                                                                        std::string_view token) const {
    const auto plain = SandboxCrypto::base64Decode(token);
    if (!plain) return std::nullopt;
    const auto fields = kit::split(*plain, ",");
    // The count must be exact: a comma inside the device model would make seven fields and be
    // refused. The model and the build may be empty.
    if (fields.size() != 6 || fields[5] != "ios" || fields[1].empty()) return std::nullopt;
    if (fields[2].empty() || !kit::fullMatch(fields[2], "[0-9]+")) return std::nullopt;
    const std::string expected = signFor(address);
    if (fields[0].size() != expected.size() ||
        CRYPTO_memcmp(fields[0].data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    return Token{fields[1], kit::integerValue(fields[2]), fields[3], fields[4]};
}

std::optional<std::string> RequestTokenVerifier::tokenOfQuery(std::string_view rawQuery) {
    for (const auto& pair : kit::split(rawQuery, "&")) {
        // The 6 skips "token=", so "a=1&token=x=&token=y" gives "x=".
        if (kit::hasPrefix(pair, "token=")) return pair.substr(6);
    }
    return std::nullopt;
}

}  // namespace sandbox
