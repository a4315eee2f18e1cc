/*
 * Wraps OpenSSL for the sandbox: digests, Base64, random text, AES-128-CBC encryption and RSA with
 * PKCS#1 v1.5 padding. Binary data travels in std::string, and each buffer is allocated at its
 * largest possible size, then cut to what OpenSSL reports as written. Operations that can fail on
 * their input return an empty optional, whereas failing randomness ends the process. Keys are
 * passed in by the caller and are not freed here.
 */
#include "sandbox/SandboxCrypto.h"

#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <vector>

namespace sandbox {

std::string SandboxCrypto::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xf];
    }
    return hex;
}

std::string SandboxCrypto::base64Encode(std::string_view bytes) {
    // Every started group of 3 bytes takes 4 characters: 5 bytes give 4 * (7 / 3) = 8. The NUL
    // that EVP_EncodeBlock adds falls on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::string> SandboxCrypto::base64Decode(std::string_view text) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    // Checked by hand because EVP_DecodeBlock tolerates surrounding whitespace. At most two "="
    // count as padding, so a third one, as in "A===", is rejected here.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (kAlphabet.find(text[i]) == std::string_view::npos) return std::nullopt;
    }
    // For "TWE=" the buffer has 3 bytes and EVP_DecodeBlock reports 3; taking off the one padding
    // character leaves the 2 bytes "Ma".
    std::string bytes(3 * text.size() / 4, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(written) - padding);  // EVP_DecodeBlock counts the padding
    return bytes;
}

// Callers need no error check: the result has the full length or the process has ended. A length
// of 0 gives an empty string.
std::string SandboxCrypto::randomBytes(std::size_t length) {
    std::string bytes(length, '\0');
    if (length > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length)) != 1) {
        std::abort();  // no secure randomness: nothing safe can be made
    }
    return bytes;
}

std::string SandboxCrypto::randomText(std::string_view alphabet, std::size_t length) {
    // Bytes at or above the largest multiple of the alphabet's size are drawn again (no bias).
    const unsigned limit = 256 - 256 % alphabet.size();
    std::string text;
    while (text.size() < length) {
        for (const unsigned char byte : randomBytes(length)) {
            if (byte < limit && text.size() < length) text += alphabet[byte % alphabet.size()];
        }
    }
    return text;
}

std::optional<std::string> SandboxCrypto::aes128CbcEncrypt(std::string_view plain, std::string_view key,
                                                           std::string_view iv) {
    if (key.size() != 16 || iv.size() != 16) return std::nullopt;
    CipherContextHandle context(EVP_CIPHER_CTX_new());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.data()),
                                       reinterpret_cast<const unsigned char*>(iv.data())) != 1) {
        return std::nullopt;
    }
    // PKCS#7 padding adds 1 to 16 bytes, so 16 more than the plain text is always enough.
    std::string cipher(plain.size() + 16, '\0');
    int length = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    // Update writes the whole blocks and Final appends the padded last one behind them: 20 bytes
    // give 16 and 16, 32 in all.
    if (EVP_EncryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &tail) != 1) {
        return std::nullopt;
    }
    cipher.resize(static_cast<std::size_t>(length + tail));
    return cipher;
}

// PKCS#1 v1.5 padding takes at least 11 bytes of the block, so a 2048-bit key encrypts up to 245
// bytes; longer input returns nothing.
std::optional<std::string> SandboxCrypto::rsaEncrypt(EVP_PKEY* publicKey, std::string_view plain) {
    KeyContextHandle context(EVP_PKEY_CTX_new(publicKey, nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        return std::nullopt;
    }
    std::size_t length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(plain.data());
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, in, plain.size()) != 1) return std::nullopt;
    std::string cipher(length, '\0');
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &length, in,
                         plain.size()) != 1) {
        return std::nullopt;
    }
    cipher.resize(length);
    return cipher;
}

std::optional<std::string> SandboxCrypto::rsaDecrypt(EVP_PKEY* privateKey, std::string_view cipher) {
    KeyContextHandle context(EVP_PKEY_CTX_new(privateKey, nullptr));
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        return std::nullopt;
    }
    std::size_t length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
    // Called without an output buffer, this only reports the largest size the plain text can have.
    if (EVP_PKEY_decrypt(context.get(), nullptr, &length, in, cipher.size()) != 1) return std::nullopt;
    std::string plain(length, '\0');
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in,
                         cipher.size()) != 1) {
        return std::nullopt;
    }
    // The second call sets length to the real size. Without this cut the password would carry
    // trailing NULs into the account check in signIn().
    plain.resize(length);
    return plain;
}

// The size is in bytes: 256 for a 2048-bit key.
std::size_t SandboxCrypto::rsaBlockSize(EVP_PKEY* key) { return static_cast<std::size_t>(EVP_PKEY_get_size(key)); }

}  // namespace sandbox
