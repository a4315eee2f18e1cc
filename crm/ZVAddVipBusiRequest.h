#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/addvipbusiness. Enters a new key customer; the form's fields travel in zv_extraParams.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVAddVipBusiRequest : public ZVRequest<ZVAddVipBusiRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/addvipbusiness";

    static const ZVFieldTable<ZVAddVipBusiRequest>& fieldTable();

    ZVAddVipBusiRequest();

    std::optional<std::string> vipId;
    std::optional<std::string> userId;
    std::optional<std::string> cityId;
    std::optional<std::string> cityName;
    std::optional<std::string> productLineName;
    std::optional<std::string> productLineId;
    std::optional<std::string> custName;
    std::optional<std::string> contactFullName;
    std::optional<std::string> telephone;
    std::optional<std::string> custTypeId;
    std::optional<std::string> custAddress;
};
