#include "platform/net/TrustStore.h"

#include "platform/core/Files.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace kit {

void TrustStore::Free::operator()(X509* certificate) const { X509_free(certificate); }

TrustStore::~TrustStore() = default;
TrustStore::TrustStore(TrustStore&&) noexcept = default;
TrustStore& TrustStore::operator=(TrustStore&&) noexcept = default;

std::optional<TrustStore> TrustStore::fromPemFile(const std::filesystem::path& file, std::string& error) {
    const auto text = Files::read(file);
    if (!text) {
        error = "net: cannot read the certificate authority file " + file.string();
        return std::nullopt;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())),
                                                  &BIO_free);
    if (!bio) {
        error = "net: out of memory reading " + file.string();
        return std::nullopt;
    }
    TrustStore store;
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        store.certificates_.emplace_back(certificate);
    }
    ERR_clear_error();  // the read that ends the loop leaves "no start line" behind
    if (store.empty()) {
        error = "net: no certificate in " + file.string();
        return std::nullopt;
    }
    return store;
}

bool TrustStore::addTo(SSL_CTX* context) const {
    X509_STORE* verification = context ? SSL_CTX_get_cert_store(context) : nullptr;
    if (!verification) return false;
    for (const auto& certificate : certificates_) {
        // A store shared between connections may hold them already; that is not an error.
        X509_STORE_add_cert(verification, certificate.get());
    }
    ERR_clear_error();
    return true;
}

}  // namespace kit
