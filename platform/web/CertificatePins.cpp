/*
 * Reads PEM certificates one after another, hashes each one's DER-encoded public key info with
 * SHA-256 and returns the digests as base64 text, in file order with duplicates kept.
 */
#include "platform/web/CertificatePins.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <memory>

namespace kit {

std::optional<std::vector<std::string>> CertificatePins::fromPemFile(const std::filesystem::path& file,
                                                                      std::string& error) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(file.c_str(), "r"), &BIO_free);
    if (!bio) {
        ERR_clear_error();
        error = "web: cannot read the authorities file " + file.string();
        return std::nullopt;
    }
    std::vector<std::string> pins;
    while (true) {
        const std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                                      &X509_free);
        if (!certificate) break;
        // A null pointer makes OpenSSL allocate the buffer, which then has to be released with
        // OPENSSL_free.
        unsigned char* der = nullptr;
        const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &der);
        if (length <= 0) continue;
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(der, static_cast<std::size_t>(length), digest);
        OPENSSL_free(der);
        // Base64 writes 4 characters per 3 bytes: 32 bytes round up to 11 groups, so 44 characters
        // plus the closing NUL, which `written` leaves out.
        unsigned char text[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
        const int written = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
        pins.emplace_back(reinterpret_cast<const char*>(text), static_cast<std::size_t>(written));
    }
    // Reading past the last certificate queues an OpenSSL error, which would otherwise turn up in
    // later calls on this thread.
    ERR_clear_error();
    if (pins.empty()) {
        error = "web: no certificate in the authorities file " + file.string();
        return std::nullopt;
    }
    return pins;
}

}  // namespace kit
