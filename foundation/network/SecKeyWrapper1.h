#pragma once

#include "foundation/network/ByteCoding.h"
#include "foundation/network/OpenSSLPtr.h"

#include <optional>
#include <string>

// Encrypts a short text under an RSA public key held as raw bytes (X.509 SubjectPublicKeyInfo,
// DER) and writes the cipher text as hex: the token of the e-contract pages.
class SecKeyWrapper1 {
public:
    using Bytes = ByteCoding::Bytes;
    using ByteView = ByteCoding::ByteView;

    // Plain bytes per cipher block, whatever the key size (the block size of a 1024-bit key less
    // the 11 bytes of PKCS#1 v1.5 padding).
    static constexpr std::size_t kPlainBlockSize = 117;

    // The plain bytes in blocks of 117 (the last one shorter), each encrypted with PKCS#1 v1.5
    // under the key and written as lower-case hex, a blank " " after every full 117-byte block.
    // Gives the empty text for empty input and on any failure: a key that is not an RSA
    // SubjectPublicKeyInfo or a block that fails to encrypt never yields a partial token.
    static std::string encrypt(ByteView plain, ByteView publicKey);

    // The PKCS#1 RSAPublicKey bytes inside SubjectPublicKeyInfo DER bytes whose algorithm is
    // rsaEncryption with NULL parameters, or nothing.
    static std::optional<Bytes> stripPublicKeyHeader(ByteView publicKey);

    // An RSA public key made from PKCS#1 RSAPublicKey bytes, or none. The key is kept in memory for
    // the caller alone; nothing is written to a key store.
    static OpenSSLPtr::Key addPublicKey(ByteView rsaPublicKey);

    // Two lower-case hex digits per byte.
    static std::string hexStringFromData(ByteView data);
};
