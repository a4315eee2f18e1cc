/*
 * Turns a text into a digest or an encoding without keeping state; both SHA-1 forms share one
 * digest step and differ only in how they spell its 20 bytes.
 */
#include "foundation/network/NSString+Encrypto.h"

#include "foundation/network/ByteCoding.h"
#include "platform/core/Text.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <optional>

namespace Encrypto {
namespace {

// The 20 SHA-1 bytes, or nothing when the default provider lacks SHA-1 (it never does).
std::optional<std::array<unsigned char, SHA_DIGEST_LENGTH>> sha1Digest(std::string_view text) {
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    const auto bytes = ByteCoding::bytesOf(text);
    std::size_t length = 0;
    if (EVP_Q_digest(nullptr, "SHA1", nullptr, bytes.data(), bytes.size(), digest.data(), &length) != 1) {
        // OpenSSL queues errors per thread, so a leftover entry could be mistaken for the failure
        // of a later call.
        ERR_clear_error();
        return std::nullopt;
    }
    return digest;
}

}  // namespace

std::string sha1(std::string_view text) {
    const auto digest = sha1Digest(text);
    return digest ? ByteCoding::hexEncode(*digest) : std::string();
}

std::string base64(std::string_view text) {
    // An "é" takes two bytes but is encoded as one "?", so different texts can give equal results.
    return ByteCoding::base64Encode(ByteCoding::bytesOf(kit::toAsciiLossy(text)));
}

std::string sha1_base64(std::string_view text) {
    const auto digest = sha1Digest(text);
    return digest ? ByteCoding::base64Encode(*digest) : std::string();
}

}  // namespace Encrypto
