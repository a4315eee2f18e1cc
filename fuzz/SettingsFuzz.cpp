// libFuzzer harness for the settings file as the client reads it at start: any content loads
// or gives one error line, and every kind of reading of the keys the client uses is defined.

#include "fuzz/FuzzFolder.h"
#include "platform/core/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

FuzzFolder& folder() {
    static FuzzFolder shared;
    return shared;
}

constexpr std::string_view kKeys[] = {
    "api.httpBase", "api.httpsBase", "api.allowPlainHttp", "api.caFile", "api.maxReplyBytes",
    "token.productWord", "token.keyText", "crypto.aesIv", "crypto.p12Passphrase", "crypto.postPublicKey",
    "crypto.privateKey", "app.shortVersion", "app.resources", "push.appKey", "", ".", "a..b",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = folder().put("settings.json", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    const auto settings = kit::Settings::load(file, error);
    if (!settings) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const auto key : kKeys) {
        (void)settings->string(key);
        (void)settings->number(key);
        (void)settings->boolean(key);
        (void)settings->path(key);
    }
    (void)settings->firstMissing({"api.httpBase", "api.httpsBase", "token.productWord", "token.keyText",
                                  "crypto.aesIv", "crypto.p12Passphrase", "crypto.postPublicKey", "crypto.privateKey"});
    return 0;
}
