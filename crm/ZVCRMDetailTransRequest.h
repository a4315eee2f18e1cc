#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/temptoprivate. Moves an opportunity from the temporary into the private pool. The stored
// path ends in "//"; the address ends in "temptoprivate". A text left empty (nullopt) is not sent; integers are always
// sent.
class ZVCRMDetailTransRequest : public ZVRequest<ZVCRMDetailTransRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/temptoprivate//";

    static const ZVFieldTable<ZVCRMDetailTransRequest>& fieldTable();

    ZVCRMDetailTransRequest();

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
};
