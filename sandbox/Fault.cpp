#include "sandbox/Fault.h"

#include <array>
#include <utility>

namespace sandbox {
namespace {

constexpr std::array<std::pair<Fault, std::string_view>, 9> kNames{{
    {Fault::NotAnObject, "not-an-object"},
    {Fault::BadBase64, "bad-base64"},
    {Fault::BadRsaBlock, "bad-rsa-block"},
    {Fault::PayloadNotJson, "payload-not-json"},
    {Fault::TruncatedBody, "truncated-body"},
    {Fault::OversizedBody, "oversized-body"},
    {Fault::WrongContentType, "wrong-content-type"},
    {Fault::SlowReply, "slow-reply"},
    {Fault::InnerRetEight, "inner-ret-8"},
}};

}  // namespace

std::string_view faultName(Fault fault) {
    for (const auto& [value, name] : kNames) {
        if (value == fault) return name;
    }
    return "unknown";
}

}  // namespace sandbox
