/*
 * Encrypts bytes under an RSA public key given in DER form and returns the cipher text as hex. The
 * key's outer wrapping is peeled off first, OpenSSL parses the inner key, and one encryption
 * context then serves the blocks in turn. A failure at any stage returns empty text, dropping
 * blocks already encrypted. The functions share no state.
 */
#include "foundation/network/SecKeyWrapper1.h"

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>

namespace {

// AlgorithmIdentifier of rsaEncryption (1.2.840.113549.1.1.1) with NULL parameters.
constexpr std::array<std::uint8_t, 15> kRsaEncryptionAlgorithm = {
    0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00,
};
constexpr std::uint8_t kSequenceTag = 0x30;
constexpr std::uint8_t kBitStringTag = 0x03;
constexpr std::uint8_t kLongFormBase = 0x80;

// Moves `position` past a DER tag and its length bytes. The length is not checked against the
// input: the key bytes run to the end of the input.
bool skipTagAndLength(SecKeyWrapper1::ByteView der, std::size_t& position) {
    if (position + 2 > der.size()) return false;
    const std::uint8_t length = der[position + 1];
    // A first length byte above 0x80 gives the number of length bytes that follow: 0x82 means two
    // more, so the position moves by 4, while 0x0D is itself the length and moves it by 2.
    const std::size_t lengthBytes = length > kLongFormBase ? std::size_t{length} - kLongFormBase : 0;
    position += 2 + lengthBytes;
    return position <= der.size();
}

}  // namespace

std::string SecKeyWrapper1::encrypt(ByteView plain, ByteView publicKey) {
    const auto rsaPublicKey = stripPublicKeyHeader(publicKey);
    if (!rsaPublicKey) return {};
    const OpenSSLPtr::Key key = addPublicKey(*rsaPublicKey);
    if (!key) return {};

    const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        // OpenSSL queues errors per thread; clearing them keeps this failure from being mistaken
        // for one of a later call.
        ERR_clear_error();
        return {};
    }
    const int blockSize = EVP_PKEY_get_size(key.get());
    if (blockSize <= 0) return {};

    std::string result;
    Bytes cipher(static_cast<std::size_t>(blockSize));
    for (std::size_t offset = 0; offset < plain.size(); offset += kPlainBlockSize) {
        const ByteView block = plain.subspan(offset, std::min(kPlainBlockSize, plain.size() - offset));
        std::fill(cipher.begin(), cipher.end(), std::uint8_t{0});
        // Holds the buffer's capacity on the way in and the bytes written on the way out, so it is
        // set again for each block.
        std::size_t length = cipher.size();
        if (EVP_PKEY_encrypt(context.get(), cipher.data(), &length, block.data(), block.size()) != 1) {
            ERR_clear_error();
            return {};
        }
        result += hexStringFromData(ByteView(cipher).first(length));
        // The blank depends on the block being full, not on another one following: 200 bytes give
        // two blocks with one blank between them, but exactly 117 bytes give one block with a
        // trailing blank.
        if (block.size() == kPlainBlockSize) result += ' ';
    }
    return result;
}

std::optional<SecKeyWrapper1::Bytes> SecKeyWrapper1::stripPublicKeyHeader(ByteView publicKey) {
    if (publicKey.empty() || publicKey[0] != kSequenceTag) return std::nullopt;
    std::size_t position = 0;
    if (!skipTagAndLength(publicKey, position)) return std::nullopt;

    if (position + kRsaEncryptionAlgorithm.size() > publicKey.size()) return std::nullopt;
    // The comparison covers the whole identifier, so a key of another algorithm, or one with
    // different parameters, is refused here.
    if (!std::equal(kRsaEncryptionAlgorithm.begin(), kRsaEncryptionAlgorithm.end(), publicKey.begin() + position)) {
        return std::nullopt;
    }
    position += kRsaEncryptionAlgorithm.size();

    if (position >= publicKey.size() || publicKey[position] != kBitStringTag) return std::nullopt;
    if (!skipTagAndLength(publicKey, position)) return std::nullopt;

    // The BIT STRING's first byte counts its unused bits, none for a key.
    if (position >= publicKey.size() || publicKey[position] != 0x00) return std::nullopt;
    ++position;
    return Bytes(publicKey.begin() + position, publicKey.end());
}

OpenSSLPtr::Key SecKeyWrapper1::addPublicKey(ByteView rsaPublicKey) {
    // The parser advances the pointer it is given, so it gets a local copy.
    const unsigned char* cursor = rsaPublicKey.data();
    OpenSSLPtr::Key key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, static_cast<long>(rsaPublicKey.size())));
    if (!key) ERR_clear_error();
    return key;
}

std::string SecKeyWrapper1::hexStringFromData(ByteView data) {
    return ByteCoding::hexEncode(data);
}
