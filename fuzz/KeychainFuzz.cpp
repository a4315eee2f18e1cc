// libFuzzer harness for the keychain store: any content opens (as the stored items, or empty
// with the damaged file moved aside), and every item reads as bytes or nothing.

#include "fuzz/FuzzFolder.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

FuzzFolder& folder() {
    static FuzzFolder shared;
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kit::Log::setSink([](std::string_view) {});
    folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = folder().put("keychain.json", bytes);
    kit::Keychain keychain(file);
    if (const auto parsed = kit::parseJson(bytes); parsed && parsed->is_object()) {
        if (const auto* generic = kit::jsonMember(*parsed, "generic"); generic && generic->is_object()) {
            for (const auto& service : generic->items()) {
                if (!service.value().is_object()) continue;
                for (const auto& account : service.value().items()) {
                    (void)keychain.genericPassword(service.key(), account.key());
                }
            }
        }
        if (const auto* keys = kit::jsonMember(*parsed, "keys"); keys && keys->is_object()) {
            for (const auto& tag : keys->items()) (void)keychain.key(tag.key());
        }
    }
    return 0;
}
