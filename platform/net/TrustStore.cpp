#include "platform/net/TrustStore.h"

#include "platform/core/Files.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace kit {
namespace {

// The bundle and folder that libcurl would read for every connection, read once here instead.
void addSystemAuthorities(X509_STORE* store) {
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    if (curl && curl->cainfo) X509_STORE_load_file(store, curl->cainfo);
    if (curl && curl->capath) X509_STORE_load_path(store, curl->capath);
    if (!curl || (!curl->cainfo && !curl->capath)) X509_STORE_set_default_paths(store);
    ERR_clear_error();  // a missing folder or file leaves errors behind; trust is what was read
}

}  // namespace

void TrustStore::Free::operator()(X509_STORE* store) const { X509_STORE_free(store); }

TrustStore::TrustStore() : store_(X509_STORE_new()) {
    if (store_) addSystemAuthorities(store_.get());
}

TrustStore::~TrustStore() = default;
TrustStore::TrustStore(TrustStore&&) noexcept = default;
TrustStore& TrustStore::operator=(TrustStore&&) noexcept = default;

std::optional<TrustStore> TrustStore::withExtraAuthorities(const std::filesystem::path& file, std::string& error) {
    const auto text = Files::read(file);
    if (!text) {
        error = "net: cannot read the certificate authority file " + file.string();
        return std::nullopt;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())),
                                                  &BIO_free);
    TrustStore trust;
    if (!bio || !trust.store_) {
        error = "net: out of memory reading " + file.string();
        return std::nullopt;
    }
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        // An authority the system already trusts is not an error.
        X509_STORE_add_cert(trust.store_.get(), certificate);
        X509_free(certificate);
        ++trust.extraCount_;
    }
    ERR_clear_error();  // the read that ends the loop leaves "no start line" behind
    if (trust.extraCount_ == 0) {
        error = "net: no certificate in " + file.string();
        return std::nullopt;
    }
    return trust;
}

bool TrustStore::installIn(SSL_CTX* context) const {
    if (!context || !store_) return false;
    SSL_CTX_set1_cert_store(context, store_.get());
    return true;
}

}  // namespace kit
