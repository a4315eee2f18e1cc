#pragma once

#include <string>

// One row of pie data: a category or region name (or "其他") and its page views as an integer text.
class ZVPieChartModel {
public:
    std::string dispCateName;
    std::string value;
};
