/*
 * Makes RSA key pairs with self-signed certificates and hands them out in several encodings, using
 * OpenSSL directly. A pair is built at the first request for its size and then shared through a
 * map behind a lock, so callers get a const reference to the same object. The encodings share one
 * template that measures first and writes second. A failed encoding, encryption or file write
 * aborts the program, while a failed decryption gives an empty optional that a test can check.
 */
#include "tests/foundation/network/TestKeys.h"

#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace zova::test {
namespace {

// Calls the encoder once with a null output to learn the length and once to write. The encoder
// moves the cursor past the end, so the vector's own pointer is never handed over.
template <typename Object, int (*Encode)(const Object*, unsigned char**)>
ByteCoding::Bytes derOf(const Object* object) {
    const int length = Encode(object, nullptr);
    if (length <= 0) std::abort();
    ByteCoding::Bytes out(static_cast<std::size_t>(length));
    unsigned char* cursor = out.data();
    Encode(object, &cursor);
    return out;
}

// These wrappers give the OpenSSL encoders one signature, which derOf needs to take them as
// template arguments.
int encodeCertificate(const X509* certificate, unsigned char** out) { return i2d_X509(certificate, out); }
int encodePubkey(const EVP_PKEY* key, unsigned char** out) { return i2d_PUBKEY(key, out); }
int encodeRsaPublicKey(const EVP_PKEY* key, unsigned char** out) { return i2d_PublicKey(key, out); }
int encodePkcs12(const PKCS12* archive, unsigned char** out) { return i2d_PKCS12(const_cast<PKCS12*>(archive), out); }

// A library context with the legacy algorithms, to make archives the way older tools did.
OSSL_LIB_CTX* legacyContext() {
    // Made on first use and kept until the program ends. The default provider is loaded by name
    // because loading another one explicitly stops OpenSSL from adding it by itself.
    static OSSL_LIB_CTX* context = [] {
        OSSL_LIB_CTX* made = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(made, "default");
        OSSL_PROVIDER_load(made, "legacy");
        return made;
    }();
    return context;
}

}  // namespace

const TestKeys& TestKeys::rsa(unsigned bits) {
    static std::mutex mutex;
    static std::map<unsigned, std::unique_ptr<TestKeys>> made;
    // Held while a pair is generated, so a second thread that wants the same size waits and finds
    // it finished. Returned references stay valid because entries are never erased.
    const std::lock_guard lock(mutex);
    auto& keys = made[bits];
    if (!keys) keys.reset(new TestKeys(bits));
    return *keys;
}

TestKeys::TestKeys(unsigned bits) : key_(EVP_RSA_gen(bits)), certificate_(X509_new()) {
    if (!key_ || !certificate_) std::abort();
    X509* cert = certificate_.get();
    X509_set_version(cert, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 365);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zova test"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key_.get());
    // Signing comes last because the signature covers the fields set above. Issuer and subject are
    // the same name and the key signs itself, which makes the certificate self-signed.
    if (X509_sign(cert, key_.get(), EVP_sha256()) <= 0) std::abort();
}

TestKeys::Bytes TestKeys::certificateDer() const {
    return derOf<X509, encodeCertificate>(certificate_.get());
}

TestKeys::Bytes TestKeys::pkcs12(std::string_view passphrase, Pkcs12Encryption encryption) const {
    // The copy guarantees the terminating zero that the C call needs and a string_view may lack.
    const std::string pass(passphrase);
    const bool legacy = encryption == Pkcs12Encryption::Legacy;
    // Zeros leave the algorithms and iteration counts to OpenSSL's defaults. The legacy form names
    // both algorithms and needs its own context, because the default provider has no RC2.
    const OpenSSLPtr::Pkcs12 archive(PKCS12_create_ex(
        pass.c_str(), "zova", key_.get(), certificate_.get(), nullptr,
        legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0, legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : 0, 0, 0, 0,
        legacy ? legacyContext() : nullptr, nullptr));
    if (!archive) std::abort();
    return derOf<PKCS12, encodePkcs12>(archive.get());
}

TestKeys::Bytes TestKeys::subjectPublicKeyInfo() const { return derOf<EVP_PKEY, encodePubkey>(key_.get()); }

TestKeys::Bytes TestKeys::rsaPublicKey() const { return derOf<EVP_PKEY, encodeRsaPublicKey>(key_.get()); }

TestKeys::Bytes TestKeys::encrypt(ByteView plain) const {
    const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(key_.get(), nullptr));
    std::size_t length = static_cast<std::size_t>(EVP_PKEY_get_size(key_.get()));
    Bytes out(length);
    if (EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), out.data(), &length, plain.data(), plain.size()) != 1) {
        std::abort();
    }
    out.resize(length);
    return out;
}

std::optional<TestKeys::Bytes> TestKeys::decrypt(ByteView block) const {
    const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(key_.get(), nullptr));
    std::size_t length = static_cast<std::size_t>(EVP_PKEY_get_size(key_.get()));
    Bytes out(length);
    if (EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_decrypt(context.get(), out.data(), &length, block.data(), block.size()) != 1) {
        return std::nullopt;
    }
    // The buffer starts at the full key size, but the plaintext is shorter: with a 1024-bit key, a
    // 5-byte text cuts it from 128 bytes to 5.
    out.resize(length);
    return out;
}

// Replaces an existing file. The folder must exist already, since the stream does not create it
// and the failed open ends in the abort.
void TestKeys::writeFile(const std::filesystem::path& path, ByteView bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

}  // namespace zova::test
