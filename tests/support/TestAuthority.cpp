/*
 * Makes a self-signed authority certificate and, from it, server certificates, all in memory
 * through OpenSSL. One function builds both kinds, and a null alternative name selects the
 * authority. Failures travel as null handles: a failed key or certificate leaves the authority
 * invalid, and issuing then returns empty handles.
 */
#include "tests/support/TestAuthority.h"

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstdio>

namespace zova::test {
namespace {

sandbox::KeyHandle makeKey() { return sandbox::KeyHandle(EVP_EC_gen("P-256")); }

// A null issuer means self-signed, so the certificate stands in as its own issuer. The context
// lets values such as "hash" and "keyid" find the keys they refer to.
bool addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer ? issuer : certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

sandbox::CertificateHandle makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                                           const char* subjectAltName) {
    sandbox::CertificateHandle certificate(X509_new());
    X509* c = certificate.get();
    // Versions count from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(c, 2);
    std::uint64_t serial = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) != 1) return nullptr;
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(c), serial >> 1);
    // Starting an hour back allows for a clock that runs a little behind.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    // "hash" is computed from the public key, so the key must be set by now. The authority's own
    // identifier is what "keyid" later copies into server certificates.
    bool ok = addExtension(c, issuer, NID_subject_key_identifier, "hash");
    if (subjectAltName) {
        ok = ok && addExtension(c, issuer, NID_basic_constraints, "CA:FALSE") &&
             addExtension(c, issuer, NID_ext_key_usage, "serverAuth") &&
             addExtension(c, issuer, NID_subject_alt_name, subjectAltName) &&
             addExtension(c, issuer, NID_authority_key_identifier, "keyid");
    } else {
        ok = ok && addExtension(c, issuer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(c, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // The signature covers everything set above, so it comes last.
    if (!ok || X509_sign(c, issuerKey, EVP_sha256()) <= 0) return nullptr;
    return certificate;
}

}  // namespace

TestAuthority::TestAuthority() : key_(makeKey()) {
    if (key_) certificate_ = makeCertificate("Zova Test Authority", key_.get(), nullptr, key_.get(), nullptr);
}

bool TestAuthority::writeCertificate(const std::filesystem::path& file) const {
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return false;
    const bool written = PEM_write_X509(out, certificate_.get()) == 1;
    // The close comes first in the condition so that it runs even after a failed write; it also
    // reports errors from flushing the buffer.
    return std::fclose(out) == 0 && written;
}

TestAuthority::Issued TestAuthority::issue(const char* subjectAltName) const {
    Issued issued;
    issued.key = makeKey();
    if (!issued.key || !valid()) return {};
    issued.certificate = makeCertificate("Zova Test Server", issued.key.get(), certificate_.get(), key_.get(),
                                         subjectAltName);
    if (!issued.certificate) return {};
    return issued;
}

}  // namespace zova::test
