#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/releaseopportunity. Releases an opportunity for one of the server's release reasons.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailReleaseOpRequest : public ZVRequest<ZVCRMDetailReleaseOpRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/releaseopportunity";

    static const ZVFieldTable<ZVCRMDetailReleaseOpRequest>& fieldTable();

    ZVCRMDetailReleaseOpRequest();

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
    std::optional<std::string> reasonNo;
};
