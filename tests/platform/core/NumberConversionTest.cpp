/*
 * Checks conversion of doubles and JSON numbers to integers. Fractions are cut toward zero, and a
 * number beyond the target's range becomes the nearest limit, where a plain cast would be
 * undefined. NaN gives 0 for a double, while a JSON value that is no number gives nullopt.
 */
#include "platform/core/NumberConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kit {
namespace {

constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin32 = std::numeric_limits<std::int32_t>::min();
// 2^63 is exact as a double, but the largest int64, 2^63 - 1, is not and rounds up to it. A range
// check against the converted maximum must therefore count equality as out of range.
constexpr double kTwoTo63 = 9223372036854775808.0;

// Every value a hostile payload or a stored file can carry, with what each width makes of it.
TEST(SaturatingCast, CutsTowardZeroAndSaturatesOutOfRangeAndNaNGivesZero) {
    struct Case {
        double value;
        std::int64_t as64;
        std::int32_t as32;
        std::uint8_t asByte;
    };
    // Rows sit on both sides of each limit. The largest double below 2^63 is 1024 less and still
    // fits 64 bits; 2147483648 fits 64 bits but saturates at 32; 255.5 is cut to 255, while 256
    // saturates to it.
    const Case cases[] = {
        {0.0, 0, 0, 0},
        {-0.0, 0, 0, 0},
        {2.9, 2, 2, 2},
        {-2.9, -2, -2, 0},
        {1e300, kMax64, kMax32, 255},
        {-1e300, kMin64, kMin32, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
        {std::numeric_limits<double>::infinity(), kMax64, kMax32, 255},
        {-std::numeric_limits<double>::infinity(), kMin64, kMin32, 0},
        {kTwoTo63, kMax64, kMax32, 255},
        {-kTwoTo63, kMin64, kMin32, 0},
        {std::nextafter(kTwoTo63, 0.0), 9223372036854774784, kMax32, 255},
        {static_cast<double>(kMax32), kMax32, kMax32, 255},
        {static_cast<double>(kMax32) + 1, 2147483648, kMax32, 255},
        {static_cast<double>(kMin32), kMin32, kMin32, 0},
        {static_cast<double>(kMin32) - 1, -2147483649, kMin32, 0},
        {255.5, 255, 255, 255},
        {256.0, 256, 256, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturatingCast<std::int64_t>(c.value), c.as64);
        EXPECT_EQ(saturatingCast<std::int32_t>(c.value), c.as32);
        EXPECT_EQ(saturatingCast<std::uint8_t>(c.value), c.asByte);
    }
}

// The unsigned value 1 << 63 is one more than the signed maximum, so it saturates and must not
// wrap to a negative number.
TEST(SaturatingCast, JsonNumbersOfEveryKindAndNothingForOtherValues) {
    EXPECT_EQ(jsonInteger(Json(kMax64)), kMax64);
    EXPECT_EQ(jsonInteger(Json(kMin64)), kMin64);
    EXPECT_EQ(jsonInteger(Json(std::uint64_t{1} << 63)), kMax64);
    EXPECT_EQ(jsonInteger(Json(std::numeric_limits<std::uint64_t>::max())), kMax64);
    EXPECT_EQ(jsonInteger(Json(-1e300)), kMin64);
    EXPECT_EQ(jsonInteger(Json(7.9)), 7);
    EXPECT_EQ(jsonInteger(Json("7")), std::nullopt);
    EXPECT_EQ(jsonInteger(Json(true)), std::nullopt);
    EXPECT_EQ(jsonInteger(Json()), std::nullopt);
}

}  // namespace
}  // namespace kit
