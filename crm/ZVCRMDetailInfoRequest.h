#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/getopportunitydetail. One opportunity's detail with its bound accounts.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailInfoRequest : public ZVRequest<ZVCRMDetailInfoRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/getopportunitydetail";

    static const ZVFieldTable<ZVCRMDetailInfoRequest>& fieldTable();

    ZVCRMDetailInfoRequest();

    std::optional<std::string> opportunityId;
    std::optional<std::string> ownerId;
};
