#pragma once

#include "sandbox/OpenSslHandles.h"

#include <filesystem>

namespace zova::test {

// A throw-away certificate authority for TLS tests, which issues server certificates for chosen
// subject alternative names ("DNS:other.example", "IP:127.0.0.1"). Keys are P-256.
class TestAuthority {
public:
    struct Issued {
        sandbox::CertificateHandle certificate;
        sandbox::KeyHandle key;
    };

    TestAuthority();

    // False when OpenSSL could not make the authority.
    bool valid() const { return certificate_ && key_; }
    // The authority's certificate as PEM, to be trusted by a client.
    bool writeCertificate(const std::filesystem::path& file) const;
    // A server certificate valid from an hour ago for a day; empty handles on failure.
    Issued issue(const char* subjectAltName) const;

private:
    sandbox::KeyHandle key_;
    sandbox::CertificateHandle certificate_;
};

}  // namespace zova::test
