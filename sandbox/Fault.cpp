/*
 * Translates faults to short names and back by scanning one table, which keeps both directions and
 * the name list in agreement.
 */
#include "sandbox/Fault.h"

#include <array>
#include <utility>

namespace sandbox {
namespace {

// The row count is part of the type, so another fault needs a row and a higher count. Row order
// matters: faultNames() returns the names as they stand here.
constexpr std::array<std::pair<Fault, std::string_view>, 10> kNames{{
    {Fault::NotAnObject, "not-an-object"},
    {Fault::BadBase64, "bad-base64"},
    {Fault::BadRsaBlock, "bad-rsa-block"},
    {Fault::PayloadNotJson, "payload-not-json"},
    {Fault::TruncatedBody, "truncated-body"},
    {Fault::OversizedBody, "oversized-body"},
    {Fault::WrongContentType, "wrong-content-type"},
    {Fault::SlowReply, "slow-reply"},
    {Fault::InnerRetEight, "inner-ret-8"},
    {Fault::Refused, "refused"},
}};

}  // namespace

std::string_view faultName(Fault fault) {
    for (const auto& [value, name] : kNames) {
        if (value == fault) return name;
    }
    // Reached only for a value without a row.
    return "unknown";
}

std::optional<Fault> faultNamed(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (known == name) return value;
    }
    return std::nullopt;
}

std::vector<std::string_view> faultNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : kNames) names.push_back(entry.second);
    return names;
}

}  // namespace sandbox
