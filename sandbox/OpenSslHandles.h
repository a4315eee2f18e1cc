/*
 * Wraps OpenSSL objects in unique_ptr aliases, each with a deleter type that carries the matching
 * free function, so an object is released on every way out of its scope.
 */
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace sandbox {

// Owning handles for the OpenSSL objects the sandbox makes and reads.
template <auto FreeFunction>
struct OpenSslFree {
    template <typename T>
    void operator()(T* object) const {
        // unique_ptr skips this call for null; the int that BIO_free returns is dropped.
        FreeFunction(object);
    }
};

using KeyHandle = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using KeyContextHandle = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX_free>>;
using CipherContextHandle = std::unique_ptr<EVP_CIPHER_CTX, OpenSslFree<EVP_CIPHER_CTX_free>>;
using CertificateHandle = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using Pkcs12Handle = std::unique_ptr<PKCS12, OpenSslFree<PKCS12_free>>;
using BioHandle = std::unique_ptr<BIO, OpenSslFree<BIO_free>>;

}  // namespace sandbox
