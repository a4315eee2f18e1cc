/*
 * Peels a value down digit by digit to its leading two digits and builds the axis bounds from
 * those: floor and ceil both start with valuePartition and scale its digits back up with integer
 * powers of ten.
 */
#include "insight/ZVValueModel.h"

#include <limits>

namespace {

std::int64_t valueModelPowerOfTen(std::int64_t exponent) {
    std::int64_t result = 1;
    for (std::int64_t i = 0; i < exponent; ++i) result *= 10;
    return result;
}

}  // namespace

ZVValueModel ZVValueModel::valuePartition(std::int64_t value) {
    ZVValueModel model;
    if (value <= 0) return model;
    std::int64_t running = value;
    std::int64_t divisions = 0;
    while (running >= 10) {
        // For 4567 this runs at 456 and again at 45; both passes store second 5 and secondPow 2.
        if (running < 1000) {
            // Two or three digits left: the second digit of the value and its power.
            model.second = running < 100 ? running % 10 : (running / 10) % 10;
            model.secondPow = running < 100 ? divisions : divisions + 1;
        }
        running /= 10;
        ++divisions;
    }
    model.first = running;
    model.pow = divisions;
    return model;
}

std::int64_t ZVValueModel::floor(std::int64_t value) {
    const ZVValueModel parts = valuePartition(value);
    if (parts.pow >= 2) {
        // Lowers the leading digit by three, so 4567 gives 1000. A leading digit below four drops
        // under its own power instead: 3567 gives 900.
        return parts.first >= 4 ? (parts.first - 3) * valueModelPowerOfTen(parts.pow)
                                : 9 * valueModelPowerOfTen(parts.pow - 1);
    }
    if (parts.pow == 1) return parts.first >= 3 ? (parts.first - 3) * 10 : 0;
    return 0;
}

std::int64_t ZVValueModel::ceil(std::int64_t value) {
    const ZVValueModel parts = valuePartition(value);
    if (parts.pow == 0 && parts.first >= 5) return 10;
    const std::int64_t base = parts.pow >= 1 ? parts.first * valueModelPowerOfTen(parts.pow) : parts.first;
    // Goes one step of the second digit up: 4567 gives 4000 + 600, and 1950 carries over to 2000.
    // Two-digit values move in fives, so 42 gives 45 and 47 gives 50.
    const std::int64_t raise = parts.secondPow == 0 ? (parts.second >= 5 ? 10 : 5)
                                                    : (parts.second + 1) * valueModelPowerOfTen(parts.secondPow);
    std::int64_t result = 0;
    // The largest values have no round number above them: they keep the largest one there is.
    if (__builtin_add_overflow(base, raise, &result)) return std::numeric_limits<std::int64_t>::max();
    return result;
}
