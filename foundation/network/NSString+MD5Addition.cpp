/*
 * Makes MD5 digests, raw or as hex, and reads hex text back into bytes. The hex form builds on the
 * raw one.
 */
#include "foundation/network/NSString+MD5Addition.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

namespace MD5Addition {
namespace {

// The value 0 to 15 of a hex digit, or -1, which cannot be confused with a digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> string02XFromMD5(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return ByteCoding::hexEncode(stringFromMD5(text));
}

ByteCoding::Bytes stringFromMD5(std::string_view text) {
    ByteCoding::Bytes digest(MD5_DIGEST_LENGTH);
    const auto bytes = ByteCoding::bytesOf(text);
    std::size_t length = 0;
    if (EVP_Q_digest(nullptr, "MD5", nullptr, bytes.data(), bytes.size(), digest.data(), &length) != 1) {
        // MD5 is part of the default provider; without it there is no digest to give.
        ERR_clear_error();
        // Empty bytes mark the failure; string02XFromMD5 then returns an empty text rather than
        // nothing.
        return {};
    }
    return digest;
}

std::optional<ByteCoding::Bytes> toBytesData(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') digits += c;
    }
    // Blanks are dropped before this count, so "3 f" is a valid pair.
    if (digits.size() % 2 != 0) return std::nullopt;
    ByteCoding::Bytes out;
    out.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexValue(digits[i]);
        const int low = hexValue(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit is the high half: "3f" gives (3 << 4) | 15 = 63.
        out.push_back(static_cast<std::uint8_t>((high << 4) | low));
    }
    return out;
}

}  // namespace MD5Addition
