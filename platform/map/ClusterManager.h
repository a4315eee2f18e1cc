#pragma once

#include "platform/services/LocationTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace kit {

// A group of nearby points at one zoom level: how many, where (their mean coordinate) and which
// (indexes into the manager's items, in ascending order).
struct MapCluster {
    Coordinate2D coordinate;
    std::size_t size = 0;
    std::span<const std::size_t> items;
};

// The rectangle of coordinates a query covers (a visible region).
struct CoordinateBounds {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
};

// Clusters points on a grid of the Mercator plane: at zoom z every point falls into a square cell
// of kCellSize points, and the points of one cell form one cluster. A zoom's clusters are worked
// out once, on its first query, and kept sorted by cell, so that the clusters of a region are a
// few binary searches away. Float zoom levels use the level below (floor), within 0 to 22.
//
// Clusters point into the manager; they stay valid until the items change. One thread at a time.
class ClusterManager {
public:
    static constexpr double kCellSize = 64;
    static constexpr int kMaxZoom = 22;

    // Replaces the items (invalid coordinates are kept as items but never clustered).
    void setItems(std::vector<Coordinate2D> items);
    void clearItems() { setItems({}); }
    const std::vector<Coordinate2D>& items() const { return items_; }

    // Every cluster at the zoom, by cell: rows from the north, west to east within a row.
    std::span<const MapCluster> clusters(double zoom) const;
    // The clusters of the cells that the bounds touch, in the same order.
    std::vector<MapCluster> clusters(double zoom, const CoordinateBounds& bounds) const;

    // The grid level a float zoom uses.
    static int gridLevel(double zoom);
    // The cell of a coordinate at a grid level: column in the low 32 bits, row in the high ones.
    static std::uint64_t cellOf(Coordinate2D coordinate, int level);

private:
    struct Level {
        std::vector<std::uint64_t> cells;  // one per cluster, ascending
        std::vector<MapCluster> clusters;
        std::vector<std::size_t> members;  // the clusters' items, cluster after cluster
    };

    const Level& level(int level) const;

    std::vector<Coordinate2D> items_;
    std::vector<double> unitX_;  // the items on the unit square (x east, y south); NaN when invalid
    std::vector<double> unitY_;
    mutable std::map<int, Level> levels_;
};

}  // namespace kit
