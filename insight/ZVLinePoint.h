#pragma once

#include <string>

// The point a line chart shows as selected, as its owner hears of it: the series-0 value, the
// series-1 value of the same day (0 when there is none) and the day.
class ZVLinePoint {
public:
    double valueString = 0;
    double mobileString = 0;
    std::string dateString;
};
