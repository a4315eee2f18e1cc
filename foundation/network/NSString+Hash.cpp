/*
 * Computes digests and HMACs through OpenSSL and spells them as hex. The public functions only
 * pick an algorithm name and pass on to one of three helpers: one for texts, one for keyed texts
 * and one for files. Text failures give an empty string, while file failures give nothing, so a
 * caller can tell an unreadable file from an empty one.
 */
#include "foundation/network/NSString+Hash.h"

#include "foundation/network/OpenSSLPtr.h"

#include <openssl/err.h>

#include <array>
#include <cstdio>
#include <memory>

namespace Hash {
namespace {

// The size sets only how many reads are made, not the digest.
constexpr std::size_t kFileReadSize = 4096;

// Without a zero byte, find gives npos and substr keeps the whole text; the four bytes "ab\0c"
// give "ab".
std::string_view beforeFirstZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The digest algorithms are part of OpenSSL's default provider, which is always present; should
// one be missing all the same, the result is the empty text, which matches no digest.
std::string digestHex(const char* algorithm, std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    std::size_t length = 0;
    const auto bytes = ByteCoding::bytesOf(text);
    if (EVP_Q_digest(nullptr, algorithm, nullptr, bytes.data(), bytes.size(), digest.data(), &length) != 1) {
        ERR_clear_error();
        return {};
    }
    // The buffer fits the longest digest, so only the first length bytes count: 16 for MD5, 64 for
    // SHA-512.
    return ByteCoding::hexEncode({digest.data(), length});
}

// Cuts both text and key at the first zero byte itself, whereas digestHex relies on its callers
// for that.
std::string hmacHex(const char* algorithm, std::string_view text, std::string_view key) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    std::size_t length = 0;
    const auto textBytes = ByteCoding::bytesOf(beforeFirstZero(text));
    const auto keyBytes = ByteCoding::bytesOf(beforeFirstZero(key));
    // EVP_Q_mac returns a pointer to the result or null, not 1, hence the different test.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, algorithm, nullptr, keyBytes.data(), keyBytes.size(), textBytes.data(),
                   textBytes.size(), mac.data(), mac.size(), &length)) {
        ERR_clear_error();
        return {};
    }
    return ByteCoding::hexEncode({mac.data(), length});
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::optional<std::string> fileDigestHex(const char* algorithm, std::string_view path) {
    // The copy adds the closing zero byte that fopen needs and a string_view may lack.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(std::string(path).c_str(), "rb"));
    if (!file) return std::nullopt;
    const OpenSSLPtr::Digest md(EVP_MD_fetch(nullptr, algorithm, nullptr));
    const OpenSSLPtr::DigestContext context(EVP_MD_CTX_new());
    if (!md || !context || EVP_DigestInit_ex2(context.get(), md.get(), nullptr) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    std::array<unsigned char, kFileReadSize> buffer{};
    for (;;) {
        // A file of 10000 bytes arrives as 4096, 4096 and 1808 bytes; the next read gives 0 and
        // ends the loop.
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (read == 0) break;
        EVP_DigestUpdate(context.get(), buffer.data(), read);
    }
    // A read error (a folder, an I/O fault) must not pass for the digest of a shorter file.
    if (std::ferror(file.get())) return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    // An empty file gets here too and yields the digest of zero bytes.
    return ByteCoding::hexEncode({digest.data(), length});
}

}  // namespace

std::string md5String(std::string_view text) { return digestHex("MD5", beforeFirstZero(text)); }
std::string sha1String(std::string_view text) { return digestHex("SHA1", beforeFirstZero(text)); }
std::string sha256String(std::string_view text) { return digestHex("SHA256", beforeFirstZero(text)); }
std::string sha512String(std::string_view text) { return digestHex("SHA512", beforeFirstZero(text)); }

std::string hmacMD5StringWithKey(std::string_view text, std::string_view key) { return hmacHex("MD5", text, key); }
std::string hmacSHA1StringWithKey(std::string_view text, std::string_view key) { return hmacHex("SHA1", text, key); }
std::string hmacSHA256StringWithKey(std::string_view text, std::string_view key) {
    return hmacHex("SHA256", text, key);
}
std::string hmacSHA512StringWithKey(std::string_view text, std::string_view key) {
    return hmacHex("SHA512", text, key);
}

std::optional<std::string> fileMD5Hash(std::string_view path) { return fileDigestHex("MD5", path); }
std::optional<std::string> fileSHA1Hash(std::string_view path) { return fileDigestHex("SHA1", path); }
std::optional<std::string> fileSHA256Hash(std::string_view path) { return fileDigestHex("SHA256", path); }
std::optional<std::string> fileSHA512Hash(std::string_view path) { return fileDigestHex("SHA512", path); }

std::string stringFromBytes(ByteCoding::ByteView bytes) { return ByteCoding::hexEncode(bytes); }

}  // namespace Hash
