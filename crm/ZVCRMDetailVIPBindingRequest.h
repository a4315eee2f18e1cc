#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/bindvipbusiness. Binds a key customer into a pool; the sender joins "6" (private) or "5"
// (temporary) to the address. A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailVIPBindingRequest : public ZVRequest<ZVCRMDetailVIPBindingRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/bindvipbusiness";

    static const ZVFieldTable<ZVCRMDetailVIPBindingRequest>& fieldTable();

    ZVCRMDetailVIPBindingRequest();

    std::optional<std::string> vipId;
    std::optional<std::string> userId;
    std::optional<std::string> crmId;
};
