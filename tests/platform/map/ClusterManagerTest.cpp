/*
 * Checks the grid clustering of map points against a plain recomputation that projects every point
 * afresh at each level. The random tests give the same points to the manager and to `oracle`, then
 * compare the two results by cell; fixed seeds make a failing round repeatable. The other tests
 * use hand-picked points for invalid coordinates, clearing, zoom limits and a region across the
 * 180th meridian. `setItems` comes before the queries, and the indices in a cluster refer to the
 * vector passed there.
 */
#include "platform/map/ClusterManager.h"

#include "platform/map/MercatorProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace kit {
namespace {

// The clusters worked out the slow way: every point's cell from its own projection, grouped in
// an ordered map.
struct OracleCluster {
    // Indices into the input, ascending because `oracle` walks the points in order.
    std::vector<std::size_t> items;
    // Holds a running sum, as does `longitude`; the test divides by the item count to get the
    // mean.
    double latitude = 0;
    double longitude = 0;
};

// The key is row first, then column, so walking the map goes through the grid row by row. Cells
// without points get no entry.
std::map<std::pair<std::int64_t, std::int64_t>, OracleCluster> oracle(const std::vector<Coordinate2D>& points, int level) {
    std::map<std::pair<std::int64_t, std::int64_t>, OracleCluster> cells;
    const double cells_across = 256 * std::exp2(level) / ClusterManager::kCellSize;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!MercatorProjection::isValid(points[i])) continue;
        const Point p = MercatorProjection::worldPoint(points[i], level);
        // A point exactly on the far edge of the world divides to one past the last cell, so it is
        // pulled back. At level 3 the world is 256 * 8 = 2048 wide, and x = 2048 must still land
        // in the last column.
        const auto column = std::min<std::int64_t>(static_cast<std::int64_t>(p.x / ClusterManager::kCellSize),
                                                   static_cast<std::int64_t>(cells_across) - 1);
        const auto row = std::min<std::int64_t>(static_cast<std::int64_t>(p.y / ClusterManager::kCellSize),
                                                static_cast<std::int64_t>(cells_across) - 1);
        auto& cluster = cells[{row, column}];
        cluster.items.push_back(i);
        cluster.latitude += points[i].latitude;
        cluster.longitude += points[i].longitude;
    }
    return cells;
}

std::vector<Coordinate2D> randomPoints(std::mt19937& random, std::size_t count, Coordinate2D center, double spread) {
    std::uniform_real_distribution<double> offset(-spread, spread);
    std::vector<Coordinate2D> points;
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back({center.latitude + offset(random), center.longitude + offset(random)});
    }
    return points;
}

TEST(ClusterManagerTest, MatchesTheBruteForceGroupingAtEveryLevel) {
    std::mt19937 random(24);
    const auto points = randomPoints(random, 3000, {39.9, 116.4}, 0.3);
    ClusterManager manager;
    manager.setItems(points);
    for (int level = 3; level <= 20; ++level) {
        SCOPED_TRACE(level);
        const auto expected = oracle(points, level);
        const auto clusters = manager.clusters(level + 0.7);  // a float zoom uses the level below
        // Has to stop the test on a mismatch, since the loop below indexes `clusters` once per
        // expected cell.
        ASSERT_EQ(clusters.size(), expected.size());
        std::size_t i = 0;
        std::size_t total = 0;
        for (const auto& [cell, cluster] : expected) {  // ordered by row, then column: the manager's order
            const auto& found = clusters[i++];
            ASSERT_EQ(found.size, cluster.items.size());
            EXPECT_EQ(std::vector<std::size_t>(found.items.begin(), found.items.end()), cluster.items);
            // The means are compared with a tolerance because sums of doubles may round
            // differently when added in another order.
            EXPECT_NEAR(found.coordinate.latitude, cluster.latitude / cluster.items.size(), 1e-9);
            EXPECT_NEAR(found.coordinate.longitude, cluster.longitude / cluster.items.size(), 1e-9);
            total += found.size;
        }
        // Every generated point is a valid coordinate, so the sizes must add up to the whole
        // input, with none dropped or counted twice.
        EXPECT_EQ(total, points.size());
    }
}

TEST(ClusterManagerTest, ARegionGivesTheClustersOfTheCellsItTouches) {
    std::mt19937 random(7);
    const auto points = randomPoints(random, 2000, {31.23, 121.47}, 0.2);
    ClusterManager manager;
    manager.setItems(points);
    std::uniform_real_distribution<double> corner(-0.2, 0.2);
    for (int round = 0; round < 40; ++round) {
        // Cycles through levels 11 to 18, five rounds each.
        const int level = 11 + round % 8;
        const double a = 31.23 + corner(random), b = 31.23 + corner(random);
        const double c = 121.47 + corner(random), d = 121.47 + corner(random);
        const CoordinateBounds bounds{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
        // World y grows southwards, so the north-west corner gives the lowest row and column and
        // the south-east corner the highest.
        const Point nw = MercatorProjection::worldPoint({bounds.north, bounds.west}, level);
        const Point se = MercatorProjection::worldPoint({bounds.south, bounds.east}, level);
        std::set<std::size_t> expected;
        for (const auto& [cell, cluster] : oracle(points, level)) {
            const auto [row, column] = cell;
            // Whole cells are chosen, so a cluster counts even when its own points lie outside the
            // bounds. The 64 must equal `kCellSize`, or these rows and columns would not line up
            // with the oracle's.
            if (row >= static_cast<std::int64_t>(nw.y / 64) && row <= static_cast<std::int64_t>(se.y / 64) &&
                column >= static_cast<std::int64_t>(nw.x / 64) && column <= static_cast<std::int64_t>(se.x / 64)) {
                // A point belongs to one cell only, so the first index is enough to identify a
                // cluster.
                expected.insert(cluster.items.front());
            }
        }
        std::set<std::size_t> found;
        for (const auto& cluster : manager.clusters(level, bounds)) found.insert(cluster.items.front());
        EXPECT_EQ(found, expected) << "round " << round;
    }
}

TEST(ClusterManagerTest, SkipsInvalidPointsAndForgetsOldItems) {
    ClusterManager manager;
    // The second point has no latitude and the third lies beyond 180 degrees. Skipped points still
    // use up an index, so the cluster holds 0 and 3, not 0 and 1.
    manager.setItems({{39.9, 116.4}, {NAN, 116.4}, {39.9, 200}, {39.9001, 116.4001}});
    const auto clusters = manager.clusters(14);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0].size, 2u);
    EXPECT_EQ(std::vector<std::size_t>(clusters[0].items.begin(), clusters[0].items.end()), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(ClusterManager::gridLevel(NAN), 0);
    EXPECT_EQ(ClusterManager::gridLevel(40), ClusterManager::kMaxZoom);

    manager.clearItems();
    EXPECT_TRUE(manager.clusters(14).empty());
    EXPECT_TRUE(manager.clusters(14, {39, 116, 40, 117}).empty());
}

TEST(ClusterManagerTest, ARegionAcrossTheAntimeridianFindsBothSides) {
    ClusterManager manager;
    manager.setItems({{10, 179.9}, {10, -179.9}, {10, 0}});
    // A west edge greater than the east edge means the region wraps. The points at 179.9 and
    // -179.9 sit at opposite ends of the grid and stay two clusters, while the one at longitude 0
    // is left out.
    const auto clusters = manager.clusters(10, {9, 179.5, 11, -179.5});
    ASSERT_EQ(clusters.size(), 2u);
}

}  // namespace
}  // namespace kit
