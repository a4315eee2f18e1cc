/*
 * Makes, stores and reads back the set of keys, certificates and random texts that the sandbox and
 * its client must share. A start first tries to load the whole set from the folder; if the set is
 * incomplete, a new one is generated in memory, written out file by file and kept in the same
 * object. The pieces depend on each other (the server certificate on the authority, the PKCS#12
 * archive on its pass phrase), so they are replaced together and not one at a time.
 */
#include "sandbox/KeyMaterial.h"

#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "sandbox/SandboxCrypto.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <vector>

namespace sandbox {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRsaBits = 2048;
constexpr long kValidDays = 3650;

using kit::Files;

// The BIO keeps ownership of the memory that BIO_get_mem_data points to, so the text is copied
// before the caller's handle frees it.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string privateKeyPem(EVP_PKEY* key) {
    BioHandle bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio.get());
}

std::string publicKeyPem(EVP_PKEY* key) {
    BioHandle bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PUBKEY(bio.get(), key);
    return bioText(bio.get());
}

std::string certificatePem(X509* certificate) {
    BioHandle bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    return bioText(bio.get());
}

// Given a null pointer, i2d_X509 allocates the buffer itself, and it must be released with
// OPENSSL_free. A failed encoding gives an empty string.
std::string certificateDer(X509* certificate) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) return {};
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

std::optional<std::string> pkcs12Der(EVP_PKEY* key, X509* certificate, const std::string& passphrase) {
    // OpenSSL 3's defaults: AES-256-CBC with PBKDF2 and a SHA-256 MAC, no legacy algorithm.
    Pkcs12Handle archive(PKCS12_create(passphrase.c_str(), "Zova reply key", key, certificate, nullptr, 0, 0, 0, 0, 0));
    if (!archive) return std::nullopt;
    unsigned char* der = nullptr;
    const int length = i2d_PKCS12(archive.get(), &der);
    if (length <= 0) return std::nullopt;
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

// A missing file and text that is not a PEM key both give a null handle, which load() later counts
// as incomplete material. The memory BIO reads from the text without copying it, so the text must
// be declared before the BIO and outlive it.
KeyHandle readPrivateKey(const std::filesystem::path& file) {
    const auto text = Files::read(file);
    if (!text) return nullptr;
    BioHandle bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())));
    return KeyHandle(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

KeyHandle readPublicKey(const std::filesystem::path& file) {
    const auto text = Files::read(file);
    if (!text) return nullptr;
    BioHandle bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())));
    return KeyHandle(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

CertificateHandle readCertificate(const std::filesystem::path& file) {
    const auto text = Files::read(file);
    if (!text) return nullptr;
    BioHandle bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())));
    return CertificateHandle(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// Builds one extension from OpenSSL's configuration syntax and appends it. With a null issuer the
// certificate acts as its own issuer in the context. X509_add_ext stores a copy, so the extension
// is freed here whether or not it was added.
bool addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer ? issuer : certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// The defaults describe a plain key certificate: no authority and no host names.
struct CertificateSpec {
    const char* commonName;
    bool authority = false;
    const char* subjectAltName = nullptr;  // server certificates only
};

// A certificate for `key`, signed by `issuerKey` under `issuer` (self-signed when issuer is null).
CertificateHandle makeCertificate(const CertificateSpec& spec, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
    CertificateHandle certificate(X509_new());
    if (!certificate) return nullptr;
    X509* c = certificate.get();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(c, 2);
    std::uint64_t serial = 0;
    const auto random = SandboxCrypto::randomBytes(sizeof serial);
    // Folds eight random bytes into one 64-bit number, first byte highest. The unsigned loop
    // variable prevents sign extension, which would overwrite the higher bits. The shift below
    // clears the top bit, so the serial stays under 2^63 and fits a positive DER integer of at
    // most eight bytes.
    for (const unsigned char byte : random) serial = serial << 8 | byte;
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(c), serial >> 1);
    // Starting an hour in the past lets a peer whose clock is slightly behind accept a certificate
    // made just now.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    // 3650 days are 315,360,000 seconds, which still fits a 32-bit long.
    X509_gmtime_adj(X509_getm_notAfter(c), kValidDays * 24 * 3600);
    // The key must be set before the extensions, because the subject key identifier is a hash of
    // it.
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Zova Sandbox"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(spec.commonName),
                               -1, -1, 0);
    // A self-signed certificate names itself as issuer, so its subject has to be filled in before
    // this line.
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);

    bool ok = addExtension(c, issuer, NID_subject_key_identifier, "hash");
    if (spec.authority) {
        ok = ok && addExtension(c, issuer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(c, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(c, issuer, NID_basic_constraints, "CA:FALSE") &&
             addExtension(c, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    }
    // "keyid" copies the issuer's subject key identifier, which is why the authority certificate
    // needs one of its own.
    if (issuer) ok = ok && addExtension(c, issuer, NID_authority_key_identifier, "keyid");
    if (spec.subjectAltName) {
        ok = ok && addExtension(c, issuer, NID_ext_key_usage, "serverAuth") &&
             addExtension(c, issuer, NID_subject_alt_name, spec.subjectAltName);
    }
    // Signing comes last because the signature covers all fields and extensions; a change after it
    // would make the certificate invalid.
    if (!ok || X509_sign(c, issuerKey, EVP_sha256()) <= 0) return nullptr;
    return certificate;
}

struct Written {
    std::filesystem::path file;
    std::string content;
};

}  // namespace

// A failed load is not an error for the caller, it only leads to create(), so its message is
// dropped. The same object is reused because a successful create() overwrites each field that
// load() may have partly filled.
std::optional<KeyMaterial> KeyMaterial::loadOrCreate(const std::filesystem::path& folder, std::string& error) {
    KeyMaterial material;
    material.folder_ = folder;
    std::string ignored;
    if (material.load(ignored)) return material;
    if (!material.create(error)) return std::nullopt;
    return material;
}

bool KeyMaterial::load(std::string& error) {
    const auto secretsText = Files::read(folder_ / "secrets.json");
    const auto secrets = secretsText ? kit::parseJson(*secretsText) : std::nullopt;
    if (!secrets || !secrets->is_object()) {
        error = "no secrets";
        return false;
    }
    // A missing member or one that is not a string becomes an empty string, so the length checks
    // below can reject it without a separate error path.
    auto text = [&](const char* key) -> std::string {
        const auto* value = kit::jsonMember(*secrets, key);
        return value && value->is_string() ? value->get<std::string>() : std::string();
    };
    tokenKeyText_ = text("tokenKeyText");
    productWord_ = text("productWord");
    replyIv_ = text("aesIv");
    p12Passphrase_ = text("p12Passphrase");
    pushAppId_ = text("pushAppId");
    pushAppKey_ = text("pushAppKey");
    replyPublicKey_ = readPublicKey(folder_ / "reply-public-key.pem");
    signInPrivateKey_ = readPrivateKey(folder_ / "signin-key.pem");
    serverCertificate_ = readCertificate(folder_ / "server-cert.pem");
    serverKey_ = readPrivateKey(folder_ / "server-key.pem");
    authorityCertificate_ = readCertificate(authorityFile());
    // Failed PEM reads leave entries in OpenSSL's error queue for this thread, where a later,
    // unrelated call could mistake them for its own.
    ERR_clear_error();
    // The lengths 64, 5 and 16 repeat those used in create(). If only one side is changed, freshly
    // written material fails this check and each start makes new keys.
    const bool complete = tokenKeyText_.size() == 64 && productWord_.size() == 5 && replyIv_.size() == 16 &&
                          !p12Passphrase_.empty() && replyPublicKey_ && signInPrivateKey_ && serverCertificate_ &&
                          serverKey_ && authorityCertificate_ && Files::exists(privateKeyFile()) &&
                          Files::exists(signInCertificateFile());
    if (!complete) error = "incomplete key material";
    return complete;
}

bool KeyMaterial::create(std::string& error) {
    tokenKeyText_ = SandboxCrypto::randomText(kLettersAndDigits, 64);
    productWord_ = SandboxCrypto::randomText(kLetters, 5);
    replyIv_ = SandboxCrypto::randomText(kLettersAndDigits, 16);
    p12Passphrase_ = SandboxCrypto::randomText(kLettersAndDigits, 20);
    pushAppId_ = SandboxCrypto::randomText(kLettersAndDigits, 16);
    pushAppKey_ = SandboxCrypto::randomText(kLettersAndDigits, 32);

    // The authority's key stays a local: it signs the server certificate, goes to its file and is
    // not held by the object afterwards.
    KeyHandle authorityKey(EVP_EC_gen("P-256"));
    serverKey_.reset(EVP_EC_gen("P-256"));
    KeyHandle replyKey(EVP_RSA_gen(kRsaBits));
    signInPrivateKey_.reset(EVP_RSA_gen(kRsaBits));
    if (!authorityKey || !serverKey_ || !replyKey || !signInPrivateKey_) {
        error = "sandbox: cannot generate keys";
        return false;
    }
    // The authority is made first, since the server certificate takes its issuer name and
    // signature from it.
    auto authority = makeCertificate({"Zova Sandbox Test Authority", true}, authorityKey.get(), nullptr,
                                     authorityKey.get());
    // Without this check a failed authority would pass a null issuer, which makeCertificate()
    // takes as a request for a self-signed certificate.
    serverCertificate_ = authority ? makeCertificate({"127.0.0.1", false, "IP:127.0.0.1,DNS:localhost"},
                                                     serverKey_.get(), authority.get(), authorityKey.get())
                                   : nullptr;
    auto replyCertificate = makeCertificate({"Zova Reply Key"}, replyKey.get(), nullptr, replyKey.get());
    auto signInCertificate =
        makeCertificate({"Zova Sign-in Key"}, signInPrivateKey_.get(), nullptr, signInPrivateKey_.get());
    // The archive holds the private key with its certificate, so it cannot be built if the
    // certificate failed.
    const auto p12 = replyCertificate ? pkcs12Der(replyKey.get(), replyCertificate.get(), p12Passphrase_)
                                      : std::nullopt;
    if (!authority || !serverCertificate_ || !signInCertificate || !p12) {
        error = "sandbox: cannot make certificates";
        return false;
    }
    // Moved before the list below is built, because the list reads the certificate from the
    // member.
    authorityCertificate_ = std::move(authority);
    const kit::Json secrets{{"tokenKeyText", tokenKeyText_}, {"productWord", productWord_},
                            {"aesIv", replyIv_},             {"p12Passphrase", p12Passphrase_},
                            {"pushAppId", pushAppId_},       {"pushAppKey", pushAppKey_}};
    // secrets.json last: its presence says the rest is complete.
    const std::vector<Written> files{
        {authorityFile(), certificatePem(authorityCertificate_.get())},
        {folder_ / "sandbox-ca-key.pem", privateKeyPem(authorityKey.get())},
        {folder_ / "server-cert.pem", certificatePem(serverCertificate_.get())},
        {folder_ / "server-key.pem", privateKeyPem(serverKey_.get())},
        {privateKeyFile(), *p12},
        {folder_ / "reply-public-key.pem", publicKeyPem(replyKey.get())},
        {signInCertificateFile(), certificateDer(signInCertificate.get())},
        {folder_ / "signin-key.pem", privateKeyPem(signInPrivateKey_.get())},
        {folder_ / "secrets.json", kit::toJsonText(secrets)},
    };
    // The first failed write ends the loop and names its file in the error; files written before
    // it stay in the folder.
    for (const auto& written : files) {
        if (!Files::writeAtomically(written.file, written.content)) {
            error = "sandbox: cannot write " + written.file.string();
            return false;
        }
    }
    // The move has to follow the file list, which still uses replyKey. After create() this handle
    // holds the full pair, but after load() only the public half, so callers may use it for
    // encryption only.
    replyPublicKey_ = std::move(replyKey);  // encrypting needs only its public half
    return true;
}

}  // namespace sandbox
