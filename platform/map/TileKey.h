#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kit {

// One square of the XYZ tile grid: zoom level z, column x from the west, row y from the north.
struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    auto operator<=>(const TileKey&) const = default;

    // Whether the column and row lie within the grid of the zoom level (0 to 30).
    bool isValid() const {
        if (z < 0 || z > 30) return false;
        const std::int64_t count = std::int64_t{1} << z;
        return x >= 0 && y >= 0 && x < count && y < count;
    }
    // The tile of the level above that covers this one.
    TileKey parent() const { return {z - 1, x >> 1, y >> 1}; }
};

struct TileKeyHash {
    std::size_t operator()(const TileKey& key) const {
        const std::uint64_t packed = (std::uint64_t(std::uint32_t(key.z)) << 58) ^
                                     (std::uint64_t(std::uint32_t(key.x)) << 29) ^ std::uint64_t(std::uint32_t(key.y));
        return std::hash<std::uint64_t>{}(packed);
    }
};

}  // namespace kit
