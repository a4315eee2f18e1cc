/*
 * Pins the digit splitting and the axis rounding with worked values, then with a sweep. The table
 * compares the partition, floor and ceil of one value at a time, so a wrong split and the wrong
 * bound it leads to show up side by side. The second test checks the bounds against the value
 * itself over a long range and at the extremes.
 */
#include "insight/ZVValueModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct AxisRoundingCase {
    // The initialisers are positional, so the order of these fields is the column order of the
    // table.
    std::int64_t value;
    std::int64_t first, pow, second, secondPow;
    std::int64_t floor, ceil;
};

// The rounding table the traffic axis is built from.
constexpr AxisRoundingCase kAxisRoundingCases[] = {
    {-5, 0, -1, 0, 0, 0, 5},       {0, 0, -1, 0, 0, 0, 5},           {1, 1, 0, 0, 0, 0, 6},
    {4, 4, 0, 0, 0, 0, 9},         {5, 5, 0, 0, 0, 0, 10},           {9, 9, 0, 0, 0, 0, 10},
    {10, 1, 1, 0, 0, 0, 15},       {14, 1, 1, 4, 0, 0, 15},          {15, 1, 1, 5, 0, 0, 20},
    {30, 3, 1, 0, 0, 0, 35},       {39, 3, 1, 9, 0, 0, 40},          {40, 4, 1, 0, 0, 10, 45},
    {99, 9, 1, 9, 0, 60, 100},     {100, 1, 2, 0, 1, 90, 110},       {123, 1, 2, 2, 1, 90, 130},
    {399, 3, 2, 9, 1, 90, 400},    {400, 4, 2, 0, 1, 100, 410},      {999, 9, 2, 9, 1, 600, 1000},
    {1234, 1, 3, 2, 2, 900, 1300}, {4000, 4, 3, 0, 2, 1000, 4100},   {9999, 9, 3, 9, 2, 6000, 10000},
    {12345, 1, 4, 2, 3, 9000, 13000},
};

// For 1234 the row expects 1 times 10^3 and 2 times 10^2 as the leading parts, with 900 and 1300
// as bounds.
TEST(ZVValueModelTest, SplitsAndRoundsTheWorkedValues) {
    for (const auto& c : kAxisRoundingCases) {
        const auto parts = ZVValueModel::valuePartition(c.value);
        EXPECT_EQ(parts.first, c.first) << c.value;
        EXPECT_EQ(parts.pow, c.pow) << c.value;
        EXPECT_EQ(parts.second, c.second) << c.value;
        EXPECT_EQ(parts.secondPow, c.secondPow) << c.value;
        EXPECT_EQ(ZVValueModel::floor(c.value), c.floor) << c.value;
        EXPECT_EQ(ZVValueModel::ceil(c.value), c.ceil) << c.value;
    }
}

TEST(ZVValueModelTest, CeilIsStrictlyAboveAndFloorNeverAboveTheValue) {
    // A value already on a step still moves up a whole one.
    EXPECT_EQ(ZVValueModel::ceil(1300), 1400);
    // Steps by 1 below 2000, where the step size changes often, then by 97 to keep the run short
    // while the last digits still vary.
    for (std::int64_t value = 0; value <= 120000; value += value < 2000 ? 1 : 97) {
        EXPECT_GT(ZVValueModel::ceil(value), value) << value;
        EXPECT_LE(ZVValueModel::floor(value), value) << value;
    }
    // With 1, 2 or 3 as the leading digit the lower bound stays put: 1000 and 3999 both give 900.
    EXPECT_EQ(ZVValueModel::floor(1000), 900);
    EXPECT_EQ(ZVValueModel::floor(3999), 900);
    EXPECT_EQ(ZVValueModel::floor(-1), 0);
    EXPECT_EQ(ZVValueModel::ceil(-100), 5);
    // There is no room above the largest value, so here ceil returns the value itself rather than
    // overflowing.
    EXPECT_EQ(ZVValueModel::ceil(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ZVValueModel::floor(std::numeric_limits<std::int64_t>::max()), 6000000000000000000);
}

}  // namespace
