#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/bindopportunity. Binds an opportunity into a pool; the sender joins "6" (private) or "5"
// (temporary) to the address. A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailBindingRequest : public ZVRequest<ZVCRMDetailBindingRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/bindopportunity";

    static const ZVFieldTable<ZVCRMDetailBindingRequest>& fieldTable();

    ZVCRMDetailBindingRequest();

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
};
