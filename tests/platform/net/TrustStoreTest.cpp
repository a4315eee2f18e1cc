/*
 * Checks which certificates a trust store accepts, using OpenSSL's own verification and no
 * connection. The sandbox's key material supplies an authority and a server certificate issued by
 * it. A store with that authority added must accept the certificate, and one with just the
 * system's authorities must not. The last test feeds in files that hold no usable certificate.
 */
#include "platform/core/Files.h"
#include "platform/net/TrustStore.h"
#include "sandbox/KeyMaterial.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/TestRuntime.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace {

using kit::TrustStore;

using ContextHandle = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

ContextHandle newContext() { return {SSL_CTX_new(TLS_client_method()), &SSL_CTX_free}; }

// Whether `store` makes `certificate` verify, as a TLS handshake would.
bool verifies(X509_STORE* store, X509* certificate) {
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    // The null argument means no intermediate certificates are offered, so the issuer has to be in
    // the store itself. No host name is set, so the name in the certificate plays no part.
    return context && X509_STORE_CTX_init(context.get(), store, certificate, nullptr) == 1 &&
           X509_verify_cert(context.get()) == 1;
}

class TrustStoreTest : public ::testing::Test {
protected:
    TrustStoreTest() {
        std::string error;
        keys_ = sandbox::KeyMaterial::loadOrCreate(zova::test::SandboxFixture::stateFolder(), error);
        // A fatal assertion cannot be used in a constructor, so the tests that need the keys
        // assert them again before use.
        EXPECT_TRUE(keys_) << error;
    }
    std::optional<sandbox::KeyMaterial> keys_;
};

// A burst of new connections must not each read the system's authorities again: every context
// verifies against the one store read when the session began.
TEST_F(TrustStoreTest, EveryConnectionSharesOneStoreHoldingTheSystemAndTheExtraAuthorities) {
    ASSERT_TRUE(keys_);
    std::string error;
    const auto trust = TrustStore::withExtraAuthorities(keys_->authorityFile(), error);
    ASSERT_TRUE(trust) << error;
    EXPECT_EQ(trust->extraCount(), 1u);

    const ContextHandle first = newContext();
    const ContextHandle second = newContext();
    ASSERT_TRUE(trust->installIn(first.get()));
    ASSERT_TRUE(trust->installIn(second.get()));
    // The context keeps ownership of the store returned here, so it must not be freed, and it is
    // valid while a context holds it.
    X509_STORE* shared = SSL_CTX_get_cert_store(first.get());
    EXPECT_EQ(shared, SSL_CTX_get_cert_store(second.get()));
    EXPECT_TRUE(verifies(shared, keys_->serverCertificate()));

    // The system's bundle was read into the same store, when the machine has one.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    // The path can be null, or name a file this machine lacks. The comparison is skipped then.
    if (curl->cainfo && kit::Files::exists(curl->cainfo)) {
        // Holding more objects than the extra authorities shows that something came from the
        // system's bundle.
        EXPECT_GT(static_cast<std::size_t>(sk_X509_OBJECT_num(X509_STORE_get0_objects(shared))),
                  trust->extraCount());
    }
}

TEST_F(TrustStoreTest, TheSystemAuthoritiesAloneDoNotTrustTheSandbox) {
    ASSERT_TRUE(keys_);
    const TrustStore system;
    const ContextHandle context = newContext();
    ASSERT_TRUE(system.installIn(context.get()));
    EXPECT_FALSE(verifies(SSL_CTX_get_cert_store(context.get()), keys_->serverCertificate()));
}

TEST(TrustStoreFileTest, RefusesAFileWithoutCertificatesNamingIt) {
    const zova::test::TemporaryFolder folder;
    const struct {
        const char* name;
        const char* content;  // null: the file does not exist
    } cases[] = {{"missing.pem", nullptr}, {"empty.pem", ""}, {"garbage.pem", "-----BEGIN CERTIFICATE-----\nnot base64\n"}};
    for (const auto& c : cases) {
        const auto file = folder.path() / c.name;
        if (c.content) {
            ASSERT_TRUE(kit::Files::writeAtomically(file, c.content));
        }
        std::string error;
        EXPECT_FALSE(TrustStore::withExtraAuthorities(file, error)) << c.name;
        // The whole path has to appear in the message, not just the file's name.
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
