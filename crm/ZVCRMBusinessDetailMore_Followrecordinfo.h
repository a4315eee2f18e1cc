/*
 * Plain holder for one follow-up record, reached through its field table.
 */
#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One follow-up record ("followrecordinfo" of the more-info reply); absent stage ids read 0.
class ZVCRMBusinessDetailMore_Followrecordinfo : public ZVModel<ZVCRMBusinessDetailMore_Followrecordinfo> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailMore_Followrecordinfo>& fieldTable();

    std::int64_t stageId = 0;
    std::int64_t previousStageId = 0;
    std::optional<std::string> title;
    std::optional<std::string> createdByName;
    // Kept as text and not parsed here, so a caller that needs to order records by time must
    // interpret it first.
    std::optional<std::string> createdOn;
    std::optional<std::string> createdByBspId;
    std::optional<std::string> subject;
};
