/*
 * Groups coordinates by grid cell and answers queries from a cache with one entry per grid level.
 * setItems projects the items once onto the unit square; level() turns these positions into sorted
 * cell keys and cuts the sorted list into clusters on first use. The bounds query then finds runs
 * of keys by binary search. Clusters hold spans into the cached level, so setItems, which drops
 * the cache, invalidates clusters handed out earlier, including those in returned vectors.
 */
#include "platform/map/ClusterManager.h"

#include "platform/map/MercatorProjection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kit {
namespace {

double clusterCellsAcross(int level) { return MercatorProjection::worldSize(level) / ClusterManager::kCellSize; }

// The row sits in the high bits, so ascending keys run row by row and west to east within a row.
// With 4 cells across, x = 0.6 gives column 2, and x = 1.0 would give 4 but is clamped to the last
// column, 3.
std::uint64_t clusterPackCell(double unitX, double unitY, double cellsAcross) {
    const double last = cellsAcross - 1;
    const auto column = static_cast<std::uint64_t>(std::clamp(std::floor(unitX * cellsAcross), 0.0, last));
    const auto row = static_cast<std::uint64_t>(std::clamp(std::floor(unitY * cellsAcross), 0.0, last));
    return row << 32 | column;
}

}  // namespace

void ClusterManager::setItems(std::vector<Coordinate2D> items) {
    items_ = std::move(items);
    unitX_.resize(items_.size());
    unitY_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (MercatorProjection::isValid(items_[i])) {
            const Point world = MercatorProjection::worldPoint(items_[i], 0);
            unitX_[i] = world.x / MercatorProjection::kTileSize;
            unitY_[i] = world.y / MercatorProjection::kTileSize;
        } else {
            // NaN marks the item as unclustered while its index stays in step with items_.
            unitX_[i] = unitY_[i] = std::nan("");
        }
    }
    // The cached levels hold indexes into the old items.
    levels_.clear();
}

int ClusterManager::gridLevel(double zoom) {
    // Checked before the cast, since converting NaN or infinity to int is undefined. Otherwise 3.9
    // gives 3 and −2 gives 0.
    if (!std::isfinite(zoom)) return 0;
    return std::clamp(static_cast<int>(std::floor(zoom)), 0, kMaxZoom);
}

std::uint64_t ClusterManager::cellOf(Coordinate2D coordinate, int level) {
    const Point world = MercatorProjection::worldPoint(coordinate, 0);
    return clusterPackCell(world.x / MercatorProjection::kTileSize, world.y / MercatorProjection::kTileSize,
                           clusterCellsAcross(level));
}

const ClusterManager::Level& ClusterManager::level(int gridLevel) const {
    if (const auto found = levels_.find(gridLevel); found != levels_.end()) return found->second;
    // References to map elements survive later insertions, so a returned level stays valid while
    // others are added. This write to the cache in a const method is why even queries must not run
    // concurrently.
    Level& level = levels_[gridLevel];
    const double across = clusterCellsAcross(gridLevel);

    // Sort the item indexes by cell (stable, so items stay ascending within a cell).
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed;
    keyed.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (std::isnan(unitX_[i])) continue;
        keyed.emplace_back(clusterPackCell(unitX_[i], unitY_[i], across), i);
    }
    // The item index is the second part of the pair and breaks ties, which gives ascending items
    // within a cell although std::sort itself isn't stable.
    std::sort(keyed.begin(), keyed.end());

    level.members.reserve(keyed.size());
    // members must be complete before the loop below takes spans into it, as growing it later
    // could move the array.
    for (const auto& entry : keyed) level.members.push_back(entry.second);
    std::size_t begin = 0;
    while (begin < keyed.size()) {
        std::size_t end = begin;
        double latitude = 0;
        double longitude = 0;
        // Each pass takes one run of equal keys. For (5, 0), (5, 3), (9, 1) the first cluster has
        // size 2 with items 0 and 3, the second has size 1 with item 1.
        while (end < keyed.size() && keyed[end].first == keyed[begin].first) {
            latitude += items_[keyed[end].second].latitude;
            longitude += items_[keyed[end].second].longitude;
            ++end;
        }
        const auto count = static_cast<double>(end - begin);
        level.cells.push_back(keyed[begin].first);
        level.clusters.push_back({{latitude / count, longitude / count},
                                  end - begin,
                                  std::span<const std::size_t>(level.members.data() + begin, end - begin)});
        begin = end;
    }
    return level;
}

std::span<const MapCluster> ClusterManager::clusters(double zoom) const { return level(gridLevel(zoom)).clusters; }

std::vector<MapCluster> ClusterManager::clusters(double zoom, const CoordinateBounds& bounds) const {
    const int gridLevel = ClusterManager::gridLevel(zoom);
    const Level& level = this->level(gridLevel);
    std::vector<MapCluster> found;
    if (level.cells.empty()) return found;
    const std::uint64_t northWest = cellOf({bounds.north, bounds.west}, gridLevel);
    const std::uint64_t southEast = cellOf({bounds.south, bounds.east}, gridLevel);
    // Rows count from the north, so the north edge normally gives the smaller row; min and max
    // also accept swapped edges.
    const std::uint64_t firstRow = std::min(northWest >> 32, southEast >> 32);
    const std::uint64_t lastRow = std::max(northWest >> 32, southEast >> 32);
    const std::uint64_t westColumn = northWest & 0xffffffffu;
    const std::uint64_t eastColumn = southEast & 0xffffffffu;
    // A region across the antimeridian covers two column ranges.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> columns;
    if (westColumn <= eastColumn) {
        columns.emplace_back(westColumn, eastColumn);
    } else {
        columns.emplace_back(westColumn, static_cast<std::uint64_t>(clusterCellsAcross(gridLevel)) - 1);
        columns.emplace_back(0, eastColumn);
    }
    // The range starting at column 0 must come first to keep the results in cell order. With 8
    // columns, west 6 and east 1, the ranges become 0–1 and then 6–7.
    if (columns.size() == 2) std::swap(columns[0], columns[1]);
    for (std::uint64_t row = firstRow; row <= lastRow; ++row) {
        for (const auto& [from, to] : columns) {
            // Cells without points have no key, so the search lands on the first occupied cell of
            // the range, and an empty range gives begin == end.
            const auto begin = std::lower_bound(level.cells.begin(), level.cells.end(), row << 32 | from);
            const auto end = std::upper_bound(begin, level.cells.end(), row << 32 | to);
            // cells and clusters run in parallel, so the position in one is the index in the
            // other.
            for (auto it = begin; it != end; ++it) found.push_back(level.clusters[it - level.cells.begin()]);
        }
    }
    return found;
}

}  // namespace kit
