#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/addopportunity. Enters a new opportunity into the temporary ("5") or private ("6") pool;
// the form's fields travel in zv_extraParams. A text left empty (nullopt) is not sent; integers are always sent.
class ZVBusiInputRequest : public ZVRequest<ZVBusiInputRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/addopportunity";

    static const ZVFieldTable<ZVBusiInputRequest>& fieldTable();

    ZVBusiInputRequest();

    std::optional<std::string> cityId;
    std::optional<std::string> ownerId;
    std::optional<std::string> cityName;
    std::optional<std::string> productLineName;
    std::optional<std::string> productLineId;
    std::optional<std::string> custName;
    std::optional<std::string> contactFullName;
    std::optional<std::string> telephone;
    std::optional<std::string> custTypeId;
    std::optional<std::string> custAddress;
    std::optional<std::string> libTypeValue;
};
