// The request road's cost.
//
// 1. The reply pipeline per reply (ZVNetwork::decryptResponse: Base64, RSA unwrap of the AES key,
//    AES-128-CBC, JSON parse, the payload handed over) next to the same primitives called bare
//    through OpenSSL EVP and nlohmann-json on the same reply, for 1 KB, 16 KB and 256 KB payloads.
//    Each primitive is also measured alone, to show where the time goes.
// 2. Requests per second through the whole client (ZVNetwork::get, the URL session's network
//    thread, the sandbox over loopback, the reply opened on the main loop) with 8 requests in
//    flight, over http and over https, next to what the sandbox spends sealing one reply.
//
// The pipeline and its bare counterpart are measured in interleaved rounds (PairedRatio); the
// rest through Google Benchmark. After the runs the program prints the pipeline/bare ratios, each
// the median of the rounds' ratios with their spread, and the throughput table.

#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/URLSession.h"
#include "sandbox/EnvelopeSealer.h"
#include "sandbox/KeyMaterial.h"
#include "sandbox/SandboxServer.h"

#include "bench/PairedRatio.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;

constexpr int kRepetitions = 5;
constexpr int kInFlight = 8;
constexpr int kRequestsPerIteration = 64;
constexpr std::array<std::size_t, 3> kReplySizes{1 << 10, 16 << 10, 256 << 10};

// The sandbox in-process, a runtime on the system clock whose settings are the sandbox's client
// settings, and the URL session: made once, on first use.
class BenchEnvironment {
public:
    BenchEnvironment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        kit::Log::setSink([](std::string_view) {});

        sandbox::SandboxServer::Options options;
        options.stateFolder = folder_ / "sandbox";
        server_ = std::make_unique<sandbox::SandboxServer>(std::move(options));
        std::string error;
        if (!server_->start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        sealer_ = std::make_unique<sandbox::EnvelopeSealer>(server_->keys().replyPublicKey(), server_->keys().replyIv());

        kit::Runtime::Options runtimeOptions;
        runtimeOptions.dataFolder = folder_ / "client";
        runtimeOptions.settings = kit::Settings(server_->clientSettings());
        runtime_ = std::make_unique<kit::Runtime>(std::move(runtimeOptions));
        session_ = std::make_unique<kit::URLSession>(
            runtime_->mainLoop(), kit::URLSession::Configuration::fromSettings(runtime_->settings()));
    }

    ~BenchEnvironment() {
        session_.reset();
        runtime_.reset();
        server_->stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    sandbox::SandboxServer& server() { return *server_; }
    const sandbox::EnvelopeSealer& sealer() const { return *sealer_; }
    kit::Runtime& runtime() { return *runtime_; }
    const std::string& iv() const { return server_->keys().replyIv(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<sandbox::SandboxServer> server_;
    std::unique_ptr<sandbox::EnvelopeSealer> sealer_;
    std::unique_ptr<kit::Runtime> runtime_;
    std::unique_ptr<kit::URLSession> session_;
};

BenchEnvironment& environment() {
    static BenchEnvironment shared;
    return shared;
}

// A reply of about `bytes` of JSON text: a list of shop-like records.
Json replyOfSize(std::size_t bytes) {
    Json list = Json::array();
    Json reply{{"ret", 0}, {"msg", ""}, {"data", {{"list", list}}}};
    for (int i = 0; kit::toJsonText(reply).size() < bytes; ++i) {
        reply["data"]["list"].push_back({{"userId", 100000 + i},
                                         {"userName", "北京市朝阳区某某商贸有限公司"},
                                         {"latitude", 39.908692 + i * 1e-4},
                                         {"longitude", 116.397477},
                                         {"dispCityFullPath", "1,142"}});
    }
    return reply;
}

const Json& envelopeOfSize(std::size_t bytes) {
    static std::map<std::size_t, Json> envelopes;
    auto& envelope = envelopes[bytes];
    if (envelope.is_null()) envelope = environment().sealer().seal(replyOfSize(bytes));
    return envelope;
}

// --- 1. The reply pipeline -------------------------------------------------------------------

std::string bareBase64(const std::string& text) {
    std::string bytes(3 * text.size() / 4, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(std::max(length, 0)) - padding);
    return bytes;
}

// The reply key object the client holds (ZVCryptor's private tool): the bare calls and the
// pipeline decrypt with the very same key.
EVP_PKEY* replyKey() {
    environment();
    return const_cast<EVP_PKEY*>(ZVCryptor::getRSAPrivateTool().privateKeyRef());
}

std::string bareRsa(const std::string& block) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(replyKey(), nullptr);
    std::string plain(block.size(), '\0');
    std::size_t length = plain.size();
    EVP_PKEY_decrypt_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
    EVP_PKEY_decrypt(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                     reinterpret_cast<const unsigned char*>(block.data()), block.size());
    EVP_PKEY_CTX_free(context);
    plain.resize(length);
    return plain;
}

std::string bareAes(const std::string& cipher, const std::string& key) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    std::string plain(cipher.size() + 16, '\0');
    int length = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       reinterpret_cast<const unsigned char*>(environment().iv().data()));
    EVP_DecryptUpdate(context, out, &length, reinterpret_cast<const unsigned char*>(cipher.data()),
                      static_cast<int>(cipher.size()));
    EVP_DecryptFinal_ex(context, out + length, &tail);
    EVP_CIPHER_CTX_free(context);
    plain.resize(static_cast<std::size_t>(length + tail));
    return plain;
}

Json bareJson(const std::string& text) { return Json::parse(text, nullptr, false); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "NetworkBench: %s\n", what);
    std::exit(1);
}

PairedRatio::Work pipelineThroughNetwork(const Json& envelope) {
    ZVCryptor::getRSAPrivateTool();  // the key file is read once per process, not per reply
    return {[&envelope](std::int64_t iterations) {
        const std::string url = "http://127.0.0.1/api/phone/enterprise/peers/ios?token=t";
        for (std::int64_t i = 0; i < iterations; ++i) {
            bool ok = false;
            ZVNetwork::decryptResponse(
                envelope, url, [&](const Json& payload) { ok = payload.is_object(); }, [&](const ZVFailure&) {});
            if (!ok) fail("the reply did not open");
        }
    }};
}

PairedRatio::Work pipelineBare(const Json& envelope) {
    return {[&envelope](std::int64_t iterations) {
        const auto& key = envelope["key"].get_ref<const std::string&>();
        const auto& data = envelope["data"].get_ref<const std::string&>();
        for (std::int64_t i = 0; i < iterations; ++i) {
            const std::string keyText = bareRsa(bareBase64(key));
            const Json reply = bareJson(bareAes(bareBase64(data), keyText));
            if (!reply["data"].is_object()) fail("the reply did not open");
            benchmark::DoNotOptimize(reply);
        }
    }};
}

// The primitives one by one, on the same reply.
void BM_Primitive_Base64(benchmark::State& state) {
    const Json& envelope = envelopeOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareBase64(envelope["key"].get_ref<const std::string&>()));
        benchmark::DoNotOptimize(bareBase64(envelope["data"].get_ref<const std::string&>()));
    }
}

void BM_Primitive_RsaUnwrap(benchmark::State& state) {
    const Json& envelope = envelopeOfSize(static_cast<std::size_t>(state.range(0)));
    const std::string block = bareBase64(envelope["key"].get_ref<const std::string&>());
    for (auto _ : state) benchmark::DoNotOptimize(bareRsa(block));
}

void BM_Primitive_Aes(benchmark::State& state) {
    const Json& envelope = envelopeOfSize(static_cast<std::size_t>(state.range(0)));
    const std::string key = bareRsa(bareBase64(envelope["key"].get_ref<const std::string&>()));
    const std::string cipher = bareBase64(envelope["data"].get_ref<const std::string&>());
    for (auto _ : state) benchmark::DoNotOptimize(bareAes(cipher, key));
}

void BM_Primitive_JsonParse(benchmark::State& state) {
    const Json& envelope = envelopeOfSize(static_cast<std::size_t>(state.range(0)));
    const std::string key = bareRsa(bareBase64(envelope["key"].get_ref<const std::string&>()));
    const std::string plain = bareAes(bareBase64(envelope["data"].get_ref<const std::string&>()), key);
    for (auto _ : state) benchmark::DoNotOptimize(bareJson(plain));
}

// --- 2. The whole client against the sandbox ----------------------------------------------------

void throughput(benchmark::State& state, bool secure) {
    auto& env = environment();
    kit::RunLoop& loop = env.runtime().mainLoop();
    const std::string url =
        (secure ? env.server().httpsBase() : env.server().httpBase()) + "api/phone/update/version/ios";
    int failures = 0;
    for (auto _ : state) {
        int started = 0;
        int finished = 0;
        std::function<void()> startOne = [&] {
            ++started;
            ZVNetwork::get(
                url, Json::object(),
                [&](const Json&) {
                    ++finished;
                    if (started < kRequestsPerIteration) startOne();
                },
                [&](const ZVFailure&) {
                    ++finished;
                    ++failures;
                    if (started < kRequestsPerIteration) startOne();
                });
        };
        for (int i = 0; i < kInFlight; ++i) startOne();
        if (!loop.runUntil([&] { return finished == kRequestsPerIteration; }, std::chrono::seconds(60))) {
            state.SkipWithError("requests did not finish");
            break;
        }
    }
    if (failures > 0) state.SkipWithError("some requests failed");
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRequestsPerIteration,
                                                      benchmark::Counter::kIsRate);
}

void BM_Client_Http(benchmark::State& state) { throughput(state, false); }
void BM_Client_Https(benchmark::State& state) { throughput(state, true); }

// What the sandbox spends on one version reply: the RSA wrap, AES and JSON of sealing.
void BM_Server_SealVersionReply(benchmark::State& state) {
    const Json reply{{"ret", 0},
                     {"data",
                      {{"version", "1.0.0"}, {"usehttps", true}, {"title", "发现新版本"}, {"content", "1. 修复已知问题"}}}};
    for (auto _ : state) benchmark::DoNotOptimize(environment().sealer().seal(reply));
}

// What the client spends opening that reply on the main thread.
void BM_Client_OpenVersionReply(benchmark::State& state) {
    const Json envelope = environment().sealer().seal(
        {{"ret", 0}, {"data", {{"version", "1.0.0"}, {"usehttps", true}, {"title", "发现新版本"}}}});
    for (auto _ : state) {
        ZVNetwork::decryptResponse(envelope, "http://h/x?token=t", [](const Json&) {}, [](const ZVFailure&) {});
    }
}

BENCHMARK(BM_Primitive_Base64)->Arg(1 << 10)->Arg(16 << 10)->Arg(256 << 10)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Primitive_RsaUnwrap)->Arg(1 << 10)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Primitive_Aes)->Arg(1 << 10)->Arg(16 << 10)->Arg(256 << 10)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Primitive_JsonParse)->Arg(1 << 10)->Arg(16 << 10)->Arg(256 << 10)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Server_SealVersionReply)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Client_OpenVersionReply)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Client_Http)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Client_Https)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

// Prints the runs as usual and keeps the medians for the tables at the end.
class NetworkReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            cpu_[name] = run.GetAdjustedCPUTime();
            if (const auto rate = run.counters.find("requests/s"); rate != run.counters.end()) {
                rates_[name] = rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // `pipelines` holds the interleaved measurement of each reply size, in the order below.
    void printTables(const std::vector<PairedRatio::Result>& pipelines) const {
        std::printf("\nReply pipeline per reply, CPU time (us), median of interleaved rounds (IQR): "
                    "ZVNetwork / bare primitives [goal <= 1.10]\n");
        for (std::size_t i = 0; i < kReplySizes.size() && i < pipelines.size(); ++i) {
            const std::string size = std::to_string(kReplySizes[i]);
            const PairedRatio::Result& pipeline = pipelines[i];
            std::printf("  %6s bytes  pipeline %9.1f  bare %9.1f  ratio %s %s\n", size.c_str(),
                        pipeline.variantSeconds * 1e6, pipeline.baselineSeconds * 1e6, pipeline.withSpread().c_str(),
                        pipeline.verdict(1.10));
            std::printf("                bare parts: base64 %.1f, RSA %.1f, AES %.1f, JSON %.1f\n",
                        value(cpu_, "BM_Primitive_Base64/" + size) / 1e3,
                        value(cpu_, "BM_Primitive_RsaUnwrap/1024") / 1e3,
                        value(cpu_, "BM_Primitive_Aes/" + size) / 1e3,
                        value(cpu_, "BM_Primitive_JsonParse/" + size) / 1e3);
        }
        std::printf("\nWhole client against the sandbox over loopback, %d requests in flight\n", kInFlight);
        const double open = value(cpu_, "BM_Client_OpenVersionReply") / 1e3;
        for (const char* name : {"BM_Client_Http", "BM_Client_Https"}) {
            // The benchmark thread is the main loop: its CPU time is the main thread's (ms per batch).
            const double mainThread = value(cpu_, name) * 1e3 / kRequestsPerIteration;
            const double rate = value(rates_, name);
            std::printf("  %-12s %6.0f requests/s; main thread %5.0f us per request (%2.0f%% busy), %3.0f us of it "
                        "opening the reply\n",
                        name + 10, rate, mainThread, rate > 0 ? mainThread * rate / 1e4 : 0.0, open);
        }
        std::printf("  the sandbox seals one reply in %.1f us on its worker threads\n",
                    value(cpu_, "BM_Server_SealVersionReply") / 1e3);
    }

private:
    static double value(const std::map<std::string, double>& table, const std::string& name) {
        const auto found = table.find(name);
        return found == table.end() ? 0 : found->second;
    }

    std::map<std::string, double> cpu_;
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    NetworkReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const PairedRatio pairs;
    std::vector<PairedRatio::Result> pipelines;
    for (const std::size_t size : kReplySizes) {
        const Json& envelope = envelopeOfSize(size);
        pipelines.push_back(pairs.measure(pipelineThroughNetwork(envelope), pipelineBare(envelope)));
    }
    reporter.printTables(pipelines);
    benchmark::Shutdown();
    return 0;
}
