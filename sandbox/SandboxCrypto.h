#pragma once

#include "sandbox/OpenSslHandles.h"

#include <optional>
#include <string>
#include <string_view>

// The cryptography the sandbox speaks with the client, on OpenSSL 3 directly (the sandbox shares
// no code with the client, so that each side checks the other). Byte strings are std::string.
namespace sandbox {

class SandboxCrypto {
public:
    // Lower-case hex MD5 of the bytes.
    static std::string md5Hex(std::string_view bytes);

    // Standard Base64 with "=" padding, no line breaks; decoding is strict (nothing on any
    // character outside the alphabet or a wrong length).
    static std::string base64Encode(std::string_view bytes);
    static std::optional<std::string> base64Decode(std::string_view text);

    // `length` characters drawn uniformly from `alphabet` with the system's secure random source.
    static std::string randomText(std::string_view alphabet, std::size_t length);
    static std::string randomBytes(std::size_t length);

    // AES-128-CBC with PKCS#7 padding; key and IV are exactly 16 bytes.
    static std::optional<std::string> aes128CbcEncrypt(std::string_view plain, std::string_view key,
                                                       std::string_view iv);

    // One RSA block with PKCS#1 v1.5 padding.
    static std::optional<std::string> rsaEncrypt(EVP_PKEY* publicKey, std::string_view plain);
    static std::optional<std::string> rsaDecrypt(EVP_PKEY* privateKey, std::string_view cipher);
    // The size of one RSA block of the key, in bytes.
    static std::size_t rsaBlockSize(EVP_PKEY* key);
};

}  // namespace sandbox
