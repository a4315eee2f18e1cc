// Reply decryption cost: CryptorTools next to bare OpenSSL EVP calls on the same key and data.
//
// RSA: one PKCS#1 v1.5 private decryption (the AES key of a reply), 1024- and 2048-bit keys.
// AES: AES-128-CBC decryption of 1 KB and 64 KB payloads, the plain bytes returned in a buffer of
// their own in both cases.
// After the runs the program prints each CryptorTools figure as a ratio of its baseline.

#include "foundation/network/CryptorTools.h"

#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Bytes = CryptorTools::Bytes;

constexpr const char* kPassphrase = "bench1";
constexpr std::string_view kAesKey = "0123456789abcdef";
constexpr std::string_view kIv = "fedcba9876543210";

// A key pair loaded the way the client loads it: a PKCS#12 file read by CryptorTools.
struct RsaFixture {
    CryptorTools tool;
    Bytes cipher;  // one block from the "server"
};

const RsaFixture& rsaFixture(unsigned bits) {
    static std::map<unsigned, std::unique_ptr<RsaFixture>> fixtures;
    auto& fixture = fixtures[bits];
    if (fixture) return *fixture;
    fixture = std::make_unique<RsaFixture>();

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
    const bool loaded = fixture->tool.loadPrivateKey(path, kPassphrase);
    std::filesystem::remove(path);
    if (!loaded) std::abort();

    const OpenSSLPtr::KeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr));
    std::size_t size = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
    fixture->cipher.resize(size);
    const std::string_view plain = "0123456789abcdef";
    if (EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), fixture->cipher.data(), &size,
                         reinterpret_cast<const unsigned char*>(plain.data()), plain.size()) != 1) {
        std::abort();
    }
    return *fixture;
}

void BM_RsaDecrypt_CryptorTools(benchmark::State& state) {
    const RsaFixture& fixture = rsaFixture(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        auto plain = fixture.tool.RSADecryptData(fixture.cipher);
        if (!plain) state.SkipWithError("decryption failed");
        benchmark::DoNotOptimize(plain);
    }
}

void BM_RsaDecrypt_BareEvp(benchmark::State& state) {
    const RsaFixture& fixture = rsaFixture(static_cast<unsigned>(state.range(0)));
    // The very key object the tool holds; EVP only takes a reference on it.
    EVP_PKEY* key = const_cast<EVP_PKEY*>(fixture.tool.privateKeyRef());
    Bytes out(fixture.cipher.size());
    for (auto _ : state) {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
        std::size_t length = out.size();
        if (EVP_PKEY_decrypt_init(context) != 1 || EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) != 1 ||
            EVP_PKEY_decrypt(context, out.data(), &length, fixture.cipher.data(), fixture.cipher.size()) != 1) {
            state.SkipWithError("decryption failed");
        }
        EVP_PKEY_CTX_free(context);
        benchmark::DoNotOptimize(out.data());
    }
}

Bytes aesCipherText(std::size_t plainSize) {
    Bytes plain(plainSize);
    RAND_bytes(plain.data(), static_cast<int>(plain.size()));
    auto cipher = CryptorTools::AESEncryptData(plain, kAesKey, ByteCoding::bytesOf(kIv));
    if (!cipher) std::abort();
    return *cipher;
}

void BM_AesCbcDecrypt_CryptorTools(benchmark::State& state) {
    const Bytes cipher = aesCipherText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto plain = CryptorTools::AESDecryptData(cipher, kAesKey, ByteCoding::bytesOf(kIv));
        if (!plain) state.SkipWithError("decryption failed");
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The bare EVP calls that give the caller the plain bytes in a buffer of its own, as the tool does:
// a fresh context and a fresh output buffer per message. With `reuseBuffer` the output goes to one
// buffer made before the loop, which shows what the allocation of the result costs.
void aesBareEvp(benchmark::State& state, bool reuseBuffer) {
    const Bytes cipher = aesCipherText(static_cast<std::size_t>(state.range(0)));
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    const auto* key = reinterpret_cast<const unsigned char*>(kAesKey.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(kIv.data());
    Bytes reused(cipher.size() + 16);
    for (auto _ : state) {
        Bytes fresh;
        if (!reuseBuffer) fresh.resize(cipher.size() + 16);
        unsigned char* out = reuseBuffer ? reused.data() : fresh.data();
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int last = 0;
        if (EVP_DecryptInit_ex2(context, aes, key, iv, nullptr) != 1 ||
            EVP_DecryptUpdate(context, out, &written, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
            EVP_DecryptFinal_ex(context, out + written, &last) != 1) {
            state.SkipWithError("decryption failed");
        }
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(fresh);
    }
    EVP_CIPHER_free(aes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_AesCbcDecrypt_BareEvp(benchmark::State& state) { aesBareEvp(state, false); }
void BM_AesCbcDecrypt_BareEvpReusedBuffer(benchmark::State& state) { aesBareEvp(state, true); }

constexpr int kRepetitions = 5;

BENCHMARK(BM_RsaDecrypt_CryptorTools)->Arg(1024)->Arg(2048)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_RsaDecrypt_BareEvp)->Arg(1024)->Arg(2048)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_AesCbcDecrypt_CryptorTools)->Arg(1024)->Arg(65536)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_AesCbcDecrypt_BareEvp)->Arg(1024)->Arg(65536)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_AesCbcDecrypt_BareEvpReusedBuffer)
    ->Arg(1024)
    ->Arg(65536)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();

// Prints the runs as usual and keeps the median CPU time of each for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                medians_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\nCryptorTools / bare EVP, median CPU time [goal]\n");
        printRatio("RSA-1024 private decrypt", "BM_RsaDecrypt_CryptorTools/1024", "BM_RsaDecrypt_BareEvp/1024", 1.05);
        printRatio("RSA-2048 private decrypt", "BM_RsaDecrypt_CryptorTools/2048", "BM_RsaDecrypt_BareEvp/2048", 1.05);
        printRatio("AES-128-CBC decrypt 1 KB", "BM_AesCbcDecrypt_CryptorTools/1024", "BM_AesCbcDecrypt_BareEvp/1024",
                   1.10);
        printRatio("AES-128-CBC decrypt 64 KB", "BM_AesCbcDecrypt_CryptorTools/65536",
                   "BM_AesCbcDecrypt_BareEvp/65536", 1.10);
        std::printf("For reference, against bare EVP writing into one reused buffer (no result allocated):\n");
        printRatio("AES-128-CBC decrypt 1 KB", "BM_AesCbcDecrypt_CryptorTools/1024",
                   "BM_AesCbcDecrypt_BareEvpReusedBuffer/1024", 0);
        printRatio("AES-128-CBC decrypt 64 KB", "BM_AesCbcDecrypt_CryptorTools/65536",
                   "BM_AesCbcDecrypt_BareEvpReusedBuffer/65536", 0);
    }

private:
    void printRatio(const char* what, const std::string& tool, const std::string& baseline, double goal) const {
        const auto toolTime = medians_.find(tool);
        const auto baselineTime = medians_.find(baseline);
        if (toolTime == medians_.end() || baselineTime == medians_.end() || baselineTime->second <= 0) {
            std::printf("  %-26s not measured\n", what);
            return;
        }
        const double ratio = toolTime->second / baselineTime->second;
        if (goal > 0) {
            std::printf("  %-26s %.3f  [<= %.2f] %s\n", what, ratio, goal, ratio <= goal ? "met" : "MISSED");
        } else {
            std::printf("  %-26s %.3f\n", what, ratio);
        }
    }

    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
