// libFuzzer harness for push payloads as the notification gateway hands them over: JSON text
// of any shape becomes a message without a crash or an undefined conversion.

#include "platform/core/Json.h"
#include "push/ZOVAPushMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto payload = kit::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!payload) return 0;
    const auto message = ZOVAPushMessage::messageWithPayload(*payload);
    if (!message || message->messageInfos() != *payload) std::abort();
    (void)kit::toJsonText(message->toJson());
    return 0;
}
