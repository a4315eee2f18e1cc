#include "foundation/network/CryptorTools.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <openssl/err.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace {

// Status codes of the console line on a cipher error. They keep the values the client's
// diagnostics have always carried, so a line reads the same whatever the cipher library.
enum CryptStatus : int {
    kCryptSuccess = 0,
    kCryptParamError = -4300,
    kCryptMemoryFailure = -4302,
    kCryptAlignmentError = -4303,
    kCryptDecodeError = -4304,
    kCryptUnimplemented = -4305,
};

constexpr std::size_t kAESKeySize = 16;
constexpr std::size_t kDESKeySize = 8;

// OpenSSL 3 keeps single DES, and the RC2 and DES based encryption of PKCS#12 files made by older
// tools, in its legacy provider. We load it, together with the default provider, into a library
// context of our own, so the rest of the process (TLS included) keeps the default algorithm set.
// The context lives until the process ends.
class LegacyLibrary {
public:
    static OSSL_LIB_CTX* context() {
        static const LegacyLibrary library;
        return library.context_;
    }

    LegacyLibrary(const LegacyLibrary&) = delete;
    LegacyLibrary& operator=(const LegacyLibrary&) = delete;

private:
    LegacyLibrary()
        : context_(OSSL_LIB_CTX_new()),
          defaultProvider_(context_ ? OSSL_PROVIDER_load(context_, "default") : nullptr),
          legacyProvider_(context_ ? OSSL_PROVIDER_load(context_, "legacy") : nullptr) {
        ERR_clear_error();
    }
    ~LegacyLibrary() {
        if (legacyProvider_) OSSL_PROVIDER_unload(legacyProvider_);
        if (defaultProvider_) OSSL_PROVIDER_unload(defaultProvider_);
        OSSL_LIB_CTX_free(context_);
    }

    OSSL_LIB_CTX* context_;
    OSSL_PROVIDER* defaultProvider_;
    OSSL_PROVIDER* legacyProvider_;
};

// Fetching an algorithm costs more than ciphering a short reply, so the four ciphers are fetched
// once. Fetched ciphers are immutable and safe to share between threads.
enum CipherIndex : std::size_t { kAesCbc, kAesEcb, kDesCbc, kDesEcb, kCipherCount };

class CipherSet {
public:
    static const EVP_CIPHER* find(CipherIndex index) {
        static const CipherSet set;
        return set.ciphers_[index].get();
    }

private:
    CipherSet() {
        ciphers_[kAesCbc].reset(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
        ciphers_[kAesEcb].reset(EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr));
        ciphers_[kDesCbc].reset(EVP_CIPHER_fetch(LegacyLibrary::context(), "DES-CBC", nullptr));
        ciphers_[kDesEcb].reset(EVP_CIPHER_fetch(LegacyLibrary::context(), "DES-ECB", nullptr));
        ERR_clear_error();
    }

    std::array<OpenSSLPtr::Cipher, kCipherCount> ciphers_;
};

// Makes a library context the calling thread's default for the guard's lifetime. PKCS#12 parsing
// fetches its algorithms from the thread's default context and has no parameter for another.
class ScopedDefaultLibraryContext {
public:
    explicit ScopedDefaultLibraryContext(OSSL_LIB_CTX* context) : previous_(OSSL_LIB_CTX_set0_default(context)) {}
    ~ScopedDefaultLibraryContext() {
        if (previous_) OSSL_LIB_CTX_set0_default(previous_);
    }
    ScopedDefaultLibraryContext(const ScopedDefaultLibraryContext&) = delete;
    ScopedDefaultLibraryContext& operator=(const ScopedDefaultLibraryContext&) = delete;

private:
    OSSL_LIB_CTX* previous_;
};

// Fills a zeroed buffer of `size` bytes with the leading bytes of `source`.
template <std::size_t Capacity>
std::array<unsigned char, Capacity> zeroFilled(CryptorTools::ByteView source, std::size_t size) {
    std::array<unsigned char, Capacity> buffer{};
    std::copy_n(source.begin(), std::min(size, source.size()), buffer.begin());
    return buffer;
}

// Runs the cipher over `data` into `out`: bytes, or text when the result is read as text (which
// saves copying a large reply from one to the other).
template <typename Buffer>
CryptStatus runCipher(CryptorTools::ByteView data, unsigned algorithm, unsigned operation, std::string_view keyString,
                      std::optional<CryptorTools::ByteView> iv, Buffer& out) {
    if (operation != CryptorTools::kOperationEncrypt && operation != CryptorTools::kOperationDecrypt) {
        return kCryptParamError;
    }
    if (algorithm != CryptorTools::kAlgorithmAES128 && algorithm != CryptorTools::kAlgorithmDES) {
        return kCryptParamError;
    }
    const bool encrypt = operation == CryptorTools::kOperationEncrypt;
    const bool aes = algorithm == CryptorTools::kAlgorithmAES128;
    const std::size_t keySize = aes ? kAESKeySize : kDESKeySize;
    if (data.size() > static_cast<std::size_t>(INT_MAX) - keySize) return kCryptParamError;

    const CipherIndex index = iv ? (aes ? kAesCbc : kDesCbc) : (aes ? kAesEcb : kDesEcb);
    const EVP_CIPHER* cipher = CipherSet::find(index);
    if (!cipher) return kCryptUnimplemented;
    // Both ciphers have a block as long as their key.
    if (!encrypt && (data.empty() || data.size() % keySize != 0)) return kCryptAlignmentError;

    const auto key = zeroFilled<kAESKeySize>(ByteCoding::bytesOf(keyString), keySize);
    const auto ivBuffer = zeroFilled<kAESKeySize>(iv.value_or(CryptorTools::ByteView{}), keySize);

    const OpenSSLPtr::CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return kCryptMemoryFailure;
    if (EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv ? ivBuffer.data() : nullptr, encrypt ? 1 : 0,
                           nullptr) != 1) {
        return kCryptParamError;
    }
    out.resize(data.size() + keySize);
    auto* const outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), outBytes, &written, data.data(), static_cast<int>(data.size())) != 1) {
        return kCryptParamError;
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1) {
        return encrypt ? kCryptParamError : kCryptDecodeError;
    }
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));
    return kCryptSuccess;
}

// Whether the cipher succeeded; a failure is written to the log and its OpenSSL errors dropped.
bool reported(CryptStatus status) {
    if (status == kCryptSuccess) return true;
    ERR_clear_error();
    kit::Log::line("[错误] 加密或解密失败 | 状态编码: " + std::to_string(static_cast<int>(status)));
    return false;
}

std::optional<std::string> encryptToBase64(std::string_view text, unsigned algorithm, std::string_view keyString,
                                           std::optional<CryptorTools::ByteView> iv) {
    const auto cipher =
        CryptorTools::CCCryptData(ByteCoding::bytesOf(text), algorithm, CryptorTools::kOperationEncrypt, keyString, iv);
    if (!cipher) return std::nullopt;
    return ByteCoding::base64Encode(*cipher);
}

std::optional<std::string> decryptFromBase64(std::string_view base64, unsigned algorithm, std::string_view keyString,
                                             std::optional<CryptorTools::ByteView> iv) {
    const auto cipher = ByteCoding::base64Decode(base64);
    if (!cipher) return std::nullopt;
    std::string text;
    if (!reported(runCipher(*cipher, algorithm, CryptorTools::kOperationDecrypt, keyString, iv, text))) {
        return std::nullopt;
    }
    if (!kit::isValidUtf8(text)) return std::nullopt;
    return text;
}

// Every failing OpenSSL call leaves entries in the thread's error queue; they are dropped so that
// a later, unrelated caller (a TLS read on the same thread) does not mistake them for its own.
template <typename T>
T failed(T result) {
    ERR_clear_error();
    return result;
}

}  // namespace

std::optional<CryptorTools::Bytes> CryptorTools::CCCryptData(ByteView data, unsigned algorithm, unsigned operation,
                                                             std::string_view keyString, std::optional<ByteView> iv) {
    Bytes out;
    if (!reported(runCipher(data, algorithm, operation, keyString, iv, out))) return std::nullopt;
    return out;
}

std::optional<CryptorTools::Bytes> CryptorTools::AESEncryptData(ByteView data, std::string_view keyString,
                                                                std::optional<ByteView> iv) {
    return CCCryptData(data, kAlgorithmAES128, kOperationEncrypt, keyString, iv);
}

std::optional<CryptorTools::Bytes> CryptorTools::AESDecryptData(ByteView data, std::string_view keyString,
                                                                std::optional<ByteView> iv) {
    return CCCryptData(data, kAlgorithmAES128, kOperationDecrypt, keyString, iv);
}

std::optional<CryptorTools::Bytes> CryptorTools::DESEncryptData(ByteView data, std::string_view keyString,
                                                                std::optional<ByteView> iv) {
    return CCCryptData(data, kAlgorithmDES, kOperationEncrypt, keyString, iv);
}

std::optional<CryptorTools::Bytes> CryptorTools::DESDecryptData(ByteView data, std::string_view keyString,
                                                                std::optional<ByteView> iv) {
    return CCCryptData(data, kAlgorithmDES, kOperationDecrypt, keyString, iv);
}

std::optional<std::string> CryptorTools::AESEncryptString(std::string_view text, std::string_view keyString,
                                                          std::optional<ByteView> iv) {
    return encryptToBase64(text, kAlgorithmAES128, keyString, iv);
}

std::optional<std::string> CryptorTools::AESDecryptString(std::string_view base64, std::string_view keyString,
                                                          std::optional<ByteView> iv) {
    return decryptFromBase64(base64, kAlgorithmAES128, keyString, iv);
}

std::optional<std::string> CryptorTools::DESEncryptString(std::string_view text, std::string_view keyString,
                                                          std::optional<ByteView> iv) {
    return encryptToBase64(text, kAlgorithmDES, keyString, iv);
}

std::optional<std::string> CryptorTools::DESDecryptString(std::string_view base64, std::string_view keyString,
                                                          std::optional<ByteView> iv) {
    return decryptFromBase64(base64, kAlgorithmDES, keyString, iv);
}

bool CryptorTools::loadPublicKeyWithFilePath(const std::filesystem::path& path) {
    publicKeyRef_.reset();
    const auto der = kit::Files::read(path);
    if (!der) return false;
    const auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
    const OpenSSLPtr::Certificate certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der->size())));
    if (!certificate) return failed(false);
    // The certificate ships with the client; its chain is not evaluated, only its key is used.
    publicKeyRef_.reset(X509_get_pubkey(certificate.get()));
    if (!publicKeyRef_) return failed(false);
    return true;
}

bool CryptorTools::loadPrivateKey(const std::filesystem::path& path, std::string_view password) {
    privateKeyRef_.reset();
    const auto der = kit::Files::read(path);
    if (!der) return false;
    const std::string passphrase(password);

    const ScopedDefaultLibraryContext legacy(LegacyLibrary::context());
    const auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
    const OpenSSLPtr::Pkcs12 archive(d2i_PKCS12(nullptr, &cursor, static_cast<long>(der->size())));
    if (!archive) return failed(false);
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const bool parsed = PKCS12_parse(archive.get(), passphrase.c_str(), &key, &certificate, &chain) == 1;
    X509_free(certificate);
    sk_X509_pop_free(chain, X509_free);
    privateKeyRef_.reset(key);
    if (!parsed || !privateKeyRef_) {
        privateKeyRef_.reset();
        return failed(false);
    }
    return true;
}

std::optional<CryptorTools::Bytes> CryptorTools::RSAEncryptData(ByteView data) const {
    if (!publicKeyRef_) return std::nullopt;
    const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(publicKeyRef_.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        return failed(std::nullopt);
    }
    std::size_t length = 0;
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, data.data(), data.size()) != 1) return failed(std::nullopt);
    Bytes out(length);
    if (EVP_PKEY_encrypt(context.get(), out.data(), &length, data.data(), data.size()) != 1) {
        return failed(std::nullopt);
    }
    out.resize(length);
    return out;
}

std::optional<std::string> CryptorTools::RSAEncryptString(std::string_view text) const {
    const auto cipher = RSAEncryptData(ByteCoding::bytesOf(text));
    if (!cipher) return std::nullopt;
    return ByteCoding::base64Encode(*cipher);
}

std::optional<CryptorTools::Bytes> CryptorTools::RSADecryptData(ByteView data) const {
    if (!privateKeyRef_) return std::nullopt;
    const int blockSize = EVP_PKEY_get_size(privateKeyRef_.get());
    if (blockSize <= 0 || data.size() < static_cast<std::size_t>(blockSize)) return std::nullopt;
    const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(privateKeyRef_.get(), nullptr));
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        return failed(std::nullopt);
    }
    Bytes out(static_cast<std::size_t>(blockSize));
    std::size_t length = out.size();
    if (EVP_PKEY_decrypt(context.get(), out.data(), &length, data.data(), static_cast<std::size_t>(blockSize)) != 1) {
        return failed(std::nullopt);
    }
    out.resize(length);
    return out;
}

std::optional<std::string> CryptorTools::RSADecryptString(std::string_view base64) const {
    const auto cipher = ByteCoding::base64Decode(base64);
    if (!cipher) return std::nullopt;
    const auto plain = RSADecryptData(*cipher);
    if (!plain) return std::nullopt;
    std::string text = ByteCoding::textOf(*plain);
    if (!kit::isValidUtf8(text)) return std::nullopt;
    return text;
}
