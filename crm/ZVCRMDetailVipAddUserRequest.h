#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/vipbusinessbinduser. Binds an account to a key customer.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailVipAddUserRequest : public ZVRequest<ZVCRMDetailVipAddUserRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/vipbusinessbinduser";

    static const ZVFieldTable<ZVCRMDetailVipAddUserRequest>& fieldTable();

    ZVCRMDetailVipAddUserRequest();

    std::optional<std::string> userId;
    std::optional<std::string> vipId;
    std::optional<std::string> bindUserName;
    std::optional<std::string> bindUserType;
};
