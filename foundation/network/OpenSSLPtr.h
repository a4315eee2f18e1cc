/*
 * Pairs each OpenSSL type with its own free function in a unique_ptr, so that objects are released
 * on every return path, early failures included.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

// Owning handles for the OpenSSL objects the crypto tools use.
namespace OpenSSLPtr {

// The function is a template argument, so the deleter stores nothing and needs no setting up when
// a handle is made.
template <auto FreeFunction>
struct Deleter {
    template <typename T>
    void operator()(T* object) const {
        FreeFunction(object);
    }
};

using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using Digest = std::unique_ptr<EVP_MD, Deleter<EVP_MD_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;

}  // namespace OpenSSLPtr
