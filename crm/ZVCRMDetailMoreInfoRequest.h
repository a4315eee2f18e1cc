#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/getopportunitymoreinfo. An opportunity's further information; the sender joins "0" to the
// address. A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailMoreInfoRequest : public ZVRequest<ZVCRMDetailMoreInfoRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/getopportunitymoreinfo";

    static const ZVFieldTable<ZVCRMDetailMoreInfoRequest>& fieldTable();

    ZVCRMDetailMoreInfoRequest();

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
};
