#pragma once

#include "foundation/network/ByteCoding.h"
#include "foundation/network/OpenSSLPtr.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Symmetric ciphers with a key given as text (AES-128 and DES, CBC with an IV or ECB without,
// PKCS#7 padding) and RSA with PKCS#1 v1.5 padding (public key from an X.509 DER certificate,
// private key from a PKCS#12 file).
//
// The static operations keep no state and may run on any thread. An instance holds up to two
// keys; its RSA operations are const and may run concurrently once the keys are loaded.
class CryptorTools {
public:
    using Bytes = ByteCoding::Bytes;
    using ByteView = ByteCoding::ByteView;

    static constexpr unsigned kAlgorithmAES128 = 0;
    static constexpr unsigned kAlgorithmDES = 1;
    static constexpr unsigned kOperationEncrypt = 0;
    static constexpr unsigned kOperationDecrypt = 1;

    // Runs the cipher in one pass. The key text's UTF-8 bytes fill a zeroed key buffer of 16 bytes
    // (AES-128) or 8 bytes (DES), cut when longer; an IV is zero-filled to the same size the same
    // way and selects CBC, no IV selects ECB; padding is PKCS#7. On a cipher error the console
    // line "[错误] 加密或解密失败 | 状态编码: %d" is written and the result is nothing.
    static std::optional<Bytes> CCCryptData(ByteView data, unsigned algorithm, unsigned operation,
                                            std::string_view keyString, std::optional<ByteView> iv);

    static std::optional<Bytes> AESEncryptData(ByteView data, std::string_view keyString, std::optional<ByteView> iv);
    static std::optional<Bytes> AESDecryptData(ByteView data, std::string_view keyString, std::optional<ByteView> iv);
    static std::optional<Bytes> DESEncryptData(ByteView data, std::string_view keyString, std::optional<ByteView> iv);
    static std::optional<Bytes> DESDecryptData(ByteView data, std::string_view keyString, std::optional<ByteView> iv);

    // Text forms: encryption gives Base64 without line breaks; decryption takes strict Base64 and
    // gives nothing when the plain bytes are not UTF-8.
    static std::optional<std::string> AESEncryptString(std::string_view text, std::string_view keyString,
                                                       std::optional<ByteView> iv);
    static std::optional<std::string> AESDecryptString(std::string_view base64, std::string_view keyString,
                                                       std::optional<ByteView> iv);
    static std::optional<std::string> DESEncryptString(std::string_view text, std::string_view keyString,
                                                       std::optional<ByteView> iv);
    static std::optional<std::string> DESDecryptString(std::string_view base64, std::string_view keyString,
                                                       std::optional<ByteView> iv);

    CryptorTools() = default;
    CryptorTools(const CryptorTools&) = delete;
    CryptorTools& operator=(const CryptorTools&) = delete;
    CryptorTools(CryptorTools&&) noexcept = default;
    CryptorTools& operator=(CryptorTools&&) noexcept = default;
    ~CryptorTools() = default;

    // Replaces the public key with the one of the X.509 certificate (DER) in the file. A missing
    // or unreadable file, or one that holds no certificate, leaves no public key. Returns whether
    // a key was loaded.
    bool loadPublicKeyWithFilePath(const std::filesystem::path& path);
    // Replaces the private key with the one of the PKCS#12 file, opened with the pass phrase. A
    // missing file, a wrong pass phrase or a file without a key leaves no private key. Returns
    // whether a key was loaded.
    bool loadPrivateKey(const std::filesystem::path& path, std::string_view password);

    // One PKCS#1 v1.5 block under the public key. Nothing when there is no key or the input is
    // longer than the key's block size less 11 bytes: a failure never looks like cipher text.
    std::optional<Bytes> RSAEncryptData(ByteView data) const;
    // Base64 of RSAEncryptData of the text's UTF-8 bytes, or nothing.
    std::optional<std::string> RSAEncryptString(std::string_view text) const;
    // The plain bytes of the first block (the key's block size) under the private key; bytes
    // after it are ignored. Nothing for a shorter input, a missing key or a decryption error.
    std::optional<Bytes> RSADecryptData(ByteView data) const;
    // RSADecryptData of the strictly decoded Base64 text, as UTF-8 text, or nothing.
    std::optional<std::string> RSADecryptString(std::string_view base64) const;

    const EVP_PKEY* publicKeyRef() const { return publicKeyRef_.get(); }
    const EVP_PKEY* privateKeyRef() const { return privateKeyRef_.get(); }

private:
    OpenSSLPtr::Key publicKeyRef_;
    OpenSSLPtr::Key privateKeyRef_;
};
