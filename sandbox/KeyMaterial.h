#pragma once

#include "sandbox/OpenSslHandles.h"

#include <filesystem>
#include <optional>
#include <string>

namespace sandbox {

// Everything secret or key-like that the sandbox shares with the client, made on first start in
// the sandbox's state folder and read back on later starts:
//
//   secrets.json           the token key text, product word, reply IV, PKCS#12 pass phrase and
//                          the push application's id and key (0600)
//   sandbox-ca.pem         the test certificate authority the client trusts for https
//   sandbox-ca-key.pem     its key (0600)
//   server-cert.pem        the https server certificate for 127.0.0.1 and localhost
//   server-key.pem         its key (0600)
//   private_key.p12        the client's reply-decryption key pair, under the pass phrase (0600)
//   reply-public-key.pem   the public half, with which the sandbox wraps reply keys
//   post_public_key.der    the sign-in certificate whose key encrypts passwords
//   signin-key.pem         its private key, with which the sandbox reads passwords (0600)
//
// When any of them is missing or unreadable, all are made anew so that they match.
class KeyMaterial {
public:
    static std::optional<KeyMaterial> loadOrCreate(const std::filesystem::path& folder, std::string& error);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path authorityFile() const { return folder_ / "sandbox-ca.pem"; }
    std::filesystem::path privateKeyFile() const { return folder_ / "private_key.p12"; }
    std::filesystem::path signInCertificateFile() const { return folder_ / "post_public_key.der"; }

    const std::string& tokenKeyText() const { return tokenKeyText_; }
    const std::string& productWord() const { return productWord_; }
    const std::string& replyIv() const { return replyIv_; }
    const std::string& p12Passphrase() const { return p12Passphrase_; }
    const std::string& pushAppId() const { return pushAppId_; }
    const std::string& pushAppKey() const { return pushAppKey_; }

    EVP_PKEY* replyPublicKey() const { return replyPublicKey_.get(); }
    EVP_PKEY* signInPrivateKey() const { return signInPrivateKey_.get(); }
    X509* serverCertificate() const { return serverCertificate_.get(); }
    EVP_PKEY* serverKey() const { return serverKey_.get(); }
    // The test authority that issued the server certificate; the server sends it with its own.
    X509* authorityCertificate() const { return authorityCertificate_.get(); }

private:
    bool load(std::string& error);
    bool create(std::string& error);

    std::filesystem::path folder_;
    std::string tokenKeyText_;
    std::string productWord_;
    std::string replyIv_;
    std::string p12Passphrase_;
    std::string pushAppId_;
    std::string pushAppKey_;
    KeyHandle replyPublicKey_;
    KeyHandle signInPrivateKey_;
    CertificateHandle serverCertificate_;
    KeyHandle serverKey_;
    CertificateHandle authorityCertificate_;
};

}  // namespace sandbox
