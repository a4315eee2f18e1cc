#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/getvipbusinessdetail. One key customer's record.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVCRMDetailVipInfoRequest : public ZVRequest<ZVCRMDetailVipInfoRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/getvipbusinessdetail";

    static const ZVFieldTable<ZVCRMDetailVipInfoRequest>& fieldTable();

    ZVCRMDetailVipInfoRequest();

    std::optional<std::string> userId;
    std::optional<std::string> vipId;
};
