#pragma once

#include <cstdint>

// Rounds the bounds of an integer value axis to round numbers: ceil lifts the largest value to a
// round number above it, floor lowers the smallest value to a round number below it. Both work on
// the leading two decimal digits of the value as valuePartition splits them.
class ZVValueModel {
public:
    // For a value v >= 1 with D digits: the leading digit, D - 1, the second digit (0 when D is
    // 1) and D - 2 (0 when D is 1). For v <= 0: 0, -1, 0, 0.
    std::int64_t first = 0;
    std::int64_t pow = -1;
    std::int64_t second = 0;
    std::int64_t secondPow = 0;

    static ZVValueModel valuePartition(std::int64_t value);
    // A round number not above the value (0 for values below 10, negative ones included).
    static std::int64_t floor(std::int64_t value);
    // A round number strictly above the value (5 for values up to 0).
    static std::int64_t ceil(std::int64_t value);
};
