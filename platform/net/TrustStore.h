#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_store_st X509_STORE;

namespace kit {

// The certificate authorities that TLS connections trust: the system's (libcurl's default bundle
// and folder) and, optionally, those of one more PEM file. They are read once into one
// verification store that every connection shares, so a new connection costs a handshake and no
// more: re-reading the system bundle for each connection is what made bursts of new connections
// slow. Nothing adds to the store once it is built but OpenSSL's own look-ups in the system
// folder, which it does under the store's lock.
class TrustStore {
public:
    // The system's authorities only.
    TrustStore();
    ~TrustStore();
    TrustStore(TrustStore&&) noexcept;
    TrustStore& operator=(TrustStore&&) noexcept;
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // The system's authorities and every certificate in the PEM file. Nothing, with `error` set
    // to one line naming the file, when the file cannot be read or holds no certificate.
    static std::optional<TrustStore> withExtraAuthorities(const std::filesystem::path& file, std::string& error);

    // Certificates read from the extra file.
    std::size_t extraCount() const { return extraCount_; }

    // Makes the context verify against the shared store, in place of whatever it loaded itself.
    // Returns false when there is no store to share (out of memory).
    bool installIn(SSL_CTX* context) const;

private:
    struct Free {
        void operator()(X509_STORE* store) const;
    };
    std::unique_ptr<X509_STORE, Free> store_;
    std::size_t extraCount_ = 0;
};

}  // namespace kit
