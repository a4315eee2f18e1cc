// Reply decryption cost: CryptorTools next to bare OpenSSL EVP calls on the same key and data.
//
// RSA: one PKCS#1 v1.5 private decryption (the AES key of a reply), 1024- and 2048-bit keys.
// AES: AES-128-CBC decryption of 1 KB and 64 KB payloads, the plain bytes returned in a buffer of
// their own in both cases.
// Each CryptorTools figure is measured against its baseline in interleaved rounds (PairedRatio),
// and printed as the median of the rounds' ratios with their spread.

#include "foundation/network/CryptorTools.h"

#include "bench/PairedRatio.h"

#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Bytes = CryptorTools::Bytes;

constexpr const char* kPassphrase = "bench1";
constexpr std::string_view kAesKey = "0123456789abcdef";
constexpr std::string_view kIv = "fedcba9876543210";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "CryptoBench: %s\n", what);
    std::exit(1);
}

// A key pair loaded the way the client loads it: a PKCS#12 file read by CryptorTools, and one
// block encrypted with it by the "server".
class RsaFixture {
public:
    explicit RsaFixture(unsigned bits) {
        const OpenSSLPtr::Key key(EVP_RSA_gen(bits));
        const OpenSSLPtr::Certificate certificate(X509_new());
        X509_set_version(certificate.get(), X509_VERSION_3);
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
        X509_set_pubkey(certificate.get(), key.get());
        X509_sign(certificate.get(), key.get(), EVP_sha256());
        const OpenSSLPtr::Pkcs12 archive(
            PKCS12_create(kPassphrase, "bench", key.get(), certificate.get(), nullptr, 0, 0, 0, 0, 0));
        unsigned char* der = nullptr;
        const int length = i2d_PKCS12(archive.get(), &der);
        const auto path = std::filesystem::temp_directory_path() /
                          ("zova-bench-" + std::to_string(::getpid()) + "-" + std::to_string(bits) + ".p12");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(der), length);
        OPENSSL_free(der);
        const bool loaded = tool_.loadPrivateKey(path, kPassphrase);
        std::filesystem::remove(path);
        if (!loaded) fail("the key did not load");

        const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr));
        std::size_t size = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
        cipher_.resize(size);
        const std::string_view plain = "0123456789abcdef";
        if (EVP_PKEY_encrypt_init(context.get()) != 1 ||
            EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
            EVP_PKEY_encrypt(context.get(), cipher_.data(), &size, reinterpret_cast<const unsigned char*>(plain.data()),
                             plain.size()) != 1) {
            fail("the block did not encrypt");
        }
    }

    PairedRatio::Work throughTool() const {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                auto plain = tool_.RSADecryptData(cipher_);
                if (!plain) fail("decryption failed");
                benchmark::DoNotOptimize(plain);
            }
        }};
    }

    // The very key object the tool holds; EVP only takes a reference on it.
    PairedRatio::Work bareEvp() const {
        return {[this](std::int64_t iterations) {
            EVP_PKEY* key = const_cast<EVP_PKEY*>(tool_.privateKeyRef());
            Bytes out(cipher_.size());
            for (std::int64_t i = 0; i < iterations; ++i) {
                EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
                std::size_t length = out.size();
                if (EVP_PKEY_decrypt_init(context) != 1 ||
                    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) != 1 ||
                    EVP_PKEY_decrypt(context, out.data(), &length, cipher_.data(), cipher_.size()) != 1) {
                    fail("decryption failed");
                }
                EVP_PKEY_CTX_free(context);
                benchmark::DoNotOptimize(out.data());
            }
        }};
    }

private:
    CryptorTools tool_;
    Bytes cipher_;
};

// A payload of random bytes encrypted with the fixed key and IV.
class AesFixture {
public:
    explicit AesFixture(std::size_t plainSize) : aes_(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)) {
        Bytes plain(plainSize);
        RAND_bytes(plain.data(), static_cast<int>(plain.size()));
        auto cipher = CryptorTools::AESEncryptData(plain, kAesKey, ByteCoding::bytesOf(kIv));
        if (!cipher || !aes_) fail("the payload did not encrypt");
        cipher_ = std::move(*cipher);
    }

    PairedRatio::Work throughTool() const {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                auto plain = CryptorTools::AESDecryptData(cipher_, kAesKey, ByteCoding::bytesOf(kIv));
                if (!plain) fail("decryption failed");
                benchmark::DoNotOptimize(plain);
            }
        }};
    }

    // The bare EVP calls that give the caller the plain bytes in a buffer of its own, as the tool
    // does: a fresh context and a fresh output buffer per message. With `reuseBuffer` the output
    // goes to one buffer made before the loop, which shows what the allocation of the result costs.
    PairedRatio::Work bareEvp(bool reuseBuffer) const {
        return {[this, reuseBuffer](std::int64_t iterations) {
            const auto* key = reinterpret_cast<const unsigned char*>(kAesKey.data());
            const auto* iv = reinterpret_cast<const unsigned char*>(kIv.data());
            Bytes reused(cipher_.size() + 16);
            for (std::int64_t i = 0; i < iterations; ++i) {
                Bytes fresh;
                if (!reuseBuffer) fresh.resize(cipher_.size() + 16);
                unsigned char* out = reuseBuffer ? reused.data() : fresh.data();
                EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
                int written = 0;
                int last = 0;
                if (EVP_DecryptInit_ex2(context, aes_.get(), key, iv, nullptr) != 1 ||
                    EVP_DecryptUpdate(context, out, &written, cipher_.data(), static_cast<int>(cipher_.size())) != 1 ||
                    EVP_DecryptFinal_ex(context, out + written, &last) != 1) {
                    fail("decryption failed");
                }
                EVP_CIPHER_CTX_free(context);
                benchmark::DoNotOptimize(out);
                benchmark::DoNotOptimize(fresh);
            }
        }};
    }

private:
    struct CipherFree {
        void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
    };

    std::unique_ptr<EVP_CIPHER, CipherFree> aes_;
    Bytes cipher_;
};

// One line of the table: the ratio with its spread, the goal if there is one, and the median time
// of one operation on each side.
void printRatio(const char* what, const PairedRatio::Result& result, double goal) {
    std::printf("  %-26s %s", what, result.withSpread().c_str());
    if (goal > 0) std::printf("  [<= %.2f] %s", goal, result.verdict(goal));
    std::printf("   (%.3f us against %.3f us)\n", result.variantSeconds * 1e6, result.baselineSeconds * 1e6);
}

}  // namespace

int main() {
    const PairedRatio pairs;
    const RsaFixture rsa1024(1024);
    const RsaFixture rsa2048(2048);
    const AesFixture aes1k(1024);
    const AesFixture aes64k(65536);

    std::printf("CryptorTools / bare EVP, CPU time, median of interleaved rounds (IQR) [goal]\n");
    printRatio("RSA-1024 private decrypt", pairs.measure(rsa1024.throughTool(), rsa1024.bareEvp()), 1.05);
    printRatio("RSA-2048 private decrypt", pairs.measure(rsa2048.throughTool(), rsa2048.bareEvp()), 1.05);
    printRatio("AES-128-CBC decrypt 1 KB", pairs.measure(aes1k.throughTool(), aes1k.bareEvp(false)), 1.10);
    printRatio("AES-128-CBC decrypt 64 KB", pairs.measure(aes64k.throughTool(), aes64k.bareEvp(false)), 1.10);
    std::printf("For reference, against bare EVP writing into one reused buffer (no result allocated):\n");
    printRatio("AES-128-CBC decrypt 1 KB", pairs.measure(aes1k.throughTool(), aes1k.bareEvp(true)), 0);
    printRatio("AES-128-CBC decrypt 64 KB", pairs.measure(aes64k.throughTool(), aes64k.bareEvp(true)), 0);
    return 0;
}
