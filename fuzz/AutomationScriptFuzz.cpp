// libFuzzer harness for automation scripts (--script FILE): any text parses into a script or
// into one error line, never a crash.

#include "platform/ui/AutomationScript.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script = kit::AutomationScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script && error.empty()) std::abort();  // a refusal always says why
    return 0;
}
