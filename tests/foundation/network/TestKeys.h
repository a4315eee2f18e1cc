#pragma once

#include "foundation/network/ByteCoding.h"
#include "foundation/network/OpenSSLPtr.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace zova::test {

// An RSA key pair made for the tests, with the files the client reads it from: a self-signed
// X.509 certificate (DER), a PKCS#12 archive and the bare SubjectPublicKeyInfo.
class TestKeys {
public:
    using Bytes = ByteCoding::Bytes;
    using ByteView = ByteCoding::ByteView;

    enum class Pkcs12Encryption {
        Modern,  // OpenSSL 3 defaults: AES-256-CBC with PBKDF2
        Legacy,  // RC2-40 certificate bag and 3DES key bag, as older tools made them
    };

    // Key pairs are slow to make, so each size is made once per test program.
    static const TestKeys& rsa(unsigned bits);

    EVP_PKEY* key() const { return key_.get(); }

    Bytes certificateDer() const;
    Bytes pkcs12(std::string_view passphrase, Pkcs12Encryption encryption = Pkcs12Encryption::Modern) const;
    Bytes subjectPublicKeyInfo() const;
    Bytes rsaPublicKey() const;  // PKCS#1 RSAPublicKey

    // PKCS#1 v1.5 through bare EVP calls, as the server does it.
    Bytes encrypt(ByteView plain) const;
    std::optional<Bytes> decrypt(ByteView block) const;

    static void writeFile(const std::filesystem::path& path, ByteView bytes);

private:
    explicit TestKeys(unsigned bits);

    OpenSSLPtr::Key key_;
    OpenSSLPtr::Certificate certificate_;
};

}  // namespace zova::test
