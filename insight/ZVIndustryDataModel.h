#pragma once

#include "foundation/state/ZVModel.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <string>

// One row of a statistics reply: the day it reports and that day's numbers. The numbers the charts
// and counters read are kept as the decimal texts the reply's numbers give ("1234", "12.5"), or
// the reply's own text when it sends a text; a missing number reads "0".
class ZVIndustryDataModel : public ZVModel<ZVIndustryDataModel> {
public:
    static const ZVFieldTable<ZVIndustryDataModel>& fieldTable();

    std::string rptDate;  // "yyyy-MM-dd"
    std::string pcPv = "0";
    std::string mobilePv = "0";
    std::string regularAverPv = "0";
    std::string vipAverPv = "0";
    std::string regularResumeNum = "0";
    std::string vipResumeNum = "0";
    std::string resumeNum = "0";

    // Carried as the reply sends them.
    std::string dispCateName;
    std::int64_t cateId = 0;
    std::int64_t cityId = 0;
    std::int64_t productLine = 0;
};
