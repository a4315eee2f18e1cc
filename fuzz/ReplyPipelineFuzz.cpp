// libFuzzer harness for the reply pipeline of ZVNetwork: the envelope check, the decryption and
// the payload handling with the response cache.
//
// Each input is used twice: as the body of a reply (what a hostile server or network could
// send), and as the plain text inside a well-sealed envelope (what gets past the cryptography:
// the decrypted reply and its payload). The keys are made at start-up, so every sealed envelope
// opens.

#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequestCache.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "sandbox/EnvelopeSealer.h"
#include "sandbox/KeyMaterial.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Everything the pipeline needs, made once per process.
class Harness {
public:
    Harness() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        std::string error;
        auto keys = sandbox::KeyMaterial::loadOrCreate(folder_ / "keys", error);
        if (!keys) std::abort();
        keys_ = std::make_unique<sandbox::KeyMaterial>(std::move(*keys));
        sealer_ = std::make_unique<sandbox::EnvelopeSealer>(keys_->replyPublicKey(), keys_->replyIv());

        // Makes the shared cache's static slot before this object is complete, so that the slot
        // outlives it at exit and the destructor below may still empty it.
        ZVRequestCache::resetSharedCacheForTests();
        kit::Log::setSink([](std::string_view) {});
        kit::Runtime::Options options;
        options.dataFolder = folder_ / "data";
        options.clock = &clock_;
        options.settings = kit::Settings(kit::Json{{"crypto",
                                                    {{"aesIv", keys_->replyIv()},
                                                     {"p12Passphrase", keys_->p12Passphrase()},
                                                     {"privateKey", keys_->privateKeyFile().string()}}}});
        runtime_ = std::make_unique<kit::Runtime>(std::move(options));
    }

    ~Harness() {
        ZVRequestCache::resetSharedCacheForTests();
        runtime_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void run(const std::string& input) {
        // Alternate between a cacheable address and a plain one, so both payload roads are taken.
        const bool cacheable = !input.empty() && (static_cast<unsigned char>(input[0]) & 1);
        const std::string url = cacheable ? "https://127.0.0.1:18443/api/phone/utils/cities/0/0/ios?token=t"
                                          : "http://127.0.0.1:18080/api/phone/update/version/ios?token=t";

        kit::HttpClient::Reply asBody;
        asBody.statusCode = 200;
        asBody.object = kit::parseJson(input);
        feed(asBody, url, ZVNetwork::ReplyKind::Request);
        feed(asBody, url, ZVNetwork::ReplyKind::FileUpload);

        kit::HttpClient::Reply sealed;
        sealed.statusCode = 200;
        sealed.object = sealer_->sealText(input);
        feed(sealed, url, ZVNetwork::ReplyKind::Request);

        ZVRequestCache::sharedCache().waitUntilWritesFinished();
        runtime_->mainLoop().runUntilIdle();
    }

private:
    static void feed(const kit::HttpClient::Reply& reply, const std::string& url, ZVNetwork::ReplyKind kind) {
        int calls = 0;
        ZVNetwork::handleReply(
            reply, url, kind, [&](const kit::Json&) { ++calls; },
            [&](const ZVFailure&) { ++calls; });
        if (calls != 1) std::abort();  // every reply ends in exactly one callback
    }

    std::filesystem::path folder_;
    kit::ManualClock clock_;
    std::unique_ptr<sandbox::KeyMaterial> keys_;
    std::unique_ptr<sandbox::EnvelopeSealer> sealer_;
    std::unique_ptr<kit::Runtime> runtime_;
};

Harness& harness() {
    static Harness shared;
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    harness().run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
