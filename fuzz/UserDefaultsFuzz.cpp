// libFuzzer harness for the user defaults file: any content opens (as the stored values or
// empty), and every typed reading of every key is defined.

#include "fuzz/FuzzFolder.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
    const auto file = folder().put("defaults.json", bytes);
    const auto parsed = kit::parseJson(bytes);
    std::vector<std::string> keys = {"", "userName"};
    if (parsed && parsed->is_object()) {
        for (const auto& item : parsed->items()) keys.push_back(item.key());
    }
    kit::UserDefaults defaults(file);
    for (const auto& key : keys) {
        (void)defaults.boolForKey(key);
        (void)defaults.integerForKey(key);
        (void)defaults.doubleForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.objectForKey(key);
    }
    return 0;
}
