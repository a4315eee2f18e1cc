/*
 * Plain holder for an opportunity's base data, filled and read through its field table.
 */
#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An opportunity's base data ("baseinfo" of the more-info reply).
class ZVCRMBusinessDetailMore_Baseinfo : public ZVModel<ZVCRMBusinessDetailMore_Baseinfo> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailMore_Baseinfo>& fieldTable();

    // Text members start as nullopt, so a value that was never set stays distinct from an empty
    // string.
    std::optional<std::string> basicLeadId;
    std::optional<std::string> ownerId;
    // Integer members start at 0 and have no separate unset state: a level that was never set
    // reads the same as a level of 0.
    std::int64_t levelId = 0;
    std::optional<std::string> ownerName;
    std::optional<std::string> libraryTypeName;
    std::optional<std::string> customerTelephone;
    std::optional<std::string> stageName;
    std::optional<std::string> productLineName;
    std::int64_t custTypeId = 0;
    std::optional<std::string> customerId;
    std::optional<std::string> levelName;
    std::optional<std::string> name;
    std::int64_t statusId = 0;
    std::optional<std::string> cityId;
    // An integer here, although cityId and industryId are text; code that compares or copies ids
    // must mind the difference.
    std::int64_t productLineId = 0;
    std::int64_t stageId = 0;
    std::optional<std::string> statusName;
    std::optional<std::string> industryName;
    std::optional<std::string> cityName;
    std::optional<std::string> customerName;
    std::optional<std::string> industryId;
};
