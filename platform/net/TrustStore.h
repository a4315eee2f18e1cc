#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct ssl_ctx_st SSL_CTX;

namespace kit {

// Certificate authorities trusted on top of the system's: the certificates of one PEM file,
// read once. Adding them to a TLS context keeps every authority the context already trusts.
class TrustStore {
public:
    TrustStore() = default;
    ~TrustStore();
    TrustStore(TrustStore&&) noexcept;
    TrustStore& operator=(TrustStore&&) noexcept;
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // Every certificate in the PEM file. Nothing, with `error` set to one line naming the file,
    // when the file cannot be read or holds no certificate.
    static std::optional<TrustStore> fromPemFile(const std::filesystem::path& file, std::string& error);

    bool empty() const { return certificates_.empty(); }
    std::size_t size() const { return certificates_.size(); }

    // Adds the certificates to the context's verification store. Certificates the store already
    // holds are skipped. Returns false when the context has no store.
    bool addTo(SSL_CTX* context) const;

private:
    struct Free {
        void operator()(X509* certificate) const;
    };
    std::vector<std::unique_ptr<X509, Free>> certificates_;
};

}  // namespace kit
