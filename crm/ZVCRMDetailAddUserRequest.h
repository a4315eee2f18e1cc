#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/adduser. Adds an account to an opportunity. Note the lower-case "l" of productlineName.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailAddUserRequest : public ZVRequest<ZVCRMDetailAddUserRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/adduser";

    static const ZVFieldTable<ZVCRMDetailAddUserRequest>& fieldTable();

    ZVCRMDetailAddUserRequest();

    std::optional<std::string> userName;
    std::optional<std::string> basicLeadId;
    std::optional<std::string> ownerBspId;
    std::optional<std::string> userType;
    std::optional<std::string> productlineName;
};
