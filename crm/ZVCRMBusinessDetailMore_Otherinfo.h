/*
 * Plain holder for release and refresh data, with two integer counts that start at 0 and otherwise
 * optional text.
 */
#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Release and refresh data ("otherinfo" of the more-info reply).
class ZVCRMBusinessDetailMore_Otherinfo : public ZVModel<ZVCRMBusinessDetailMore_Otherinfo> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailMore_Otherinfo>& fieldTable();

    std::int64_t releasedNumber = 0;
    std::optional<std::string> customerAddress;
    std::int64_t hitTimes = 0;
    // This and the other time values stay as text; nothing here checks their format, and nullopt
    // means not set.
    std::optional<std::string> dateToBeReleased;
    std::optional<std::string> lastestReleasedTime;
    std::optional<std::string> createdOn;
    std::optional<std::string> currentDataSourceName;
    std::optional<std::string> refreshTime;
};
