#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <string>

// One date range of the selection data: the last `dateid` days.
class ZVDateModel : public ZVModel<ZVDateModel> {
public:
    static const ZVFieldTable<ZVDateModel>& fieldTable();

    // The ranges on offer: (7, "最近7天"), (30, "最近30天"), (90, "最近90天"), made on the first
    // read; later reads give the same list of the same objects.
    List& dateModels();

    std::int32_t dateid = 0;  // days
    std::string datename;

private:
    List dateModels_;
    bool dateModelsMade_ = false;
};
