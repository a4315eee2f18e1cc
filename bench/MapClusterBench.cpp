// Clustering the shops of the shops-around map: 5,000 and 50,000 points scattered over a city
// (±0.3° around Beijing's centre), queried for the clusters of one screen (375 x 667 points) at
// zoom 14, as the shop map asks after every move:
//   BM_ClusterQuery/N   one query on a manager whose clusters for the level are already worked out;
//   BM_ClusterBuild/N   the items handed over and the level worked out, then one query.
// Then the same points and the same query through supercluster (npm) under node, measured in the
// same run: its index load and its getClusters per query. The column is skipped, with a message,
// when node or the package is missing (npm install --prefix <build>/bench supercluster, or
// ZOVA_SUPERCLUSTER_DIR naming a folder whose node_modules holds it). Goal: faster per query.

#include "platform/map/ClusterManager.h"
#include "platform/map/MercatorProjection.h"

#include "bench/PerIterationReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr kit::Coordinate2D kCentre{39.9042, 116.4074};
constexpr double kQueryZoom = 14;

std::vector<kit::Coordinate2D> shopPoints(std::size_t count) {
    std::mt19937 random(20240601);
    std::uniform_real_distribution<double> offset(-0.3, 0.3);
    std::vector<kit::Coordinate2D> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) points.push_back({kCentre.latitude + offset(random), kCentre.longitude + offset(random)});
    return points;
}

// The region one 375 x 667 screen shows at the zoom, around the centre.
kit::CoordinateBounds screenBounds(double zoom) {
    const kit::Point c = kit::MercatorProjection::worldPoint(kCentre, zoom);
    const auto nw = kit::MercatorProjection::coordinate({c.x - 187.5, c.y - 333.5}, zoom);
    const auto se = kit::MercatorProjection::coordinate({c.x + 187.5, c.y + 333.5}, zoom);
    return {se.latitude, nw.longitude, nw.latitude, se.longitude};
}

void BM_ClusterQuery(benchmark::State& state) {
    kit::ClusterManager manager;
    manager.setItems(shopPoints(static_cast<std::size_t>(state.range(0))));
    const auto bounds = screenBounds(kQueryZoom);
    benchmark::DoNotOptimize(manager.clusters(kQueryZoom, bounds));
    std::size_t clusters = 0;
    for (auto _ : state) {
        auto found = manager.clusters(kQueryZoom, bounds);
        clusters = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["clusters"] = static_cast<double>(clusters);
}
BENCHMARK(BM_ClusterQuery)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_ClusterBuild(benchmark::State& state) {
    const auto points = shopPoints(static_cast<std::size_t>(state.range(0)));
    const auto bounds = screenBounds(kQueryZoom);
    for (auto _ : state) {
        kit::ClusterManager manager;
        manager.setItems(points);
        benchmark::DoNotOptimize(manager.clusters(kQueryZoom, bounds).data());
    }
}
BENCHMARK(BM_ClusterBuild)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

struct NodeFigures {
    double loadMs = 0;
    double queryMs = 0;
    int clusters = 0;
};

std::filesystem::path superclusterFolder() {
    if (const char* dir = std::getenv("ZOVA_SUPERCLUSTER_DIR")) return dir;
    return ZOVA_BENCH_BUILD_DIR;
}

// Runs supercluster on the same points and query; nothing when it cannot run.
std::optional<NodeFigures> runSupercluster(std::size_t count) {
    if (std::system("command -v node > /dev/null 2>&1") != 0) {
        std::printf("supercluster column skipped: node is not installed\n");
        return std::nullopt;
    }
    const auto modules = superclusterFolder() / "node_modules";
    if (!std::filesystem::exists(modules / "supercluster")) {
        std::printf("supercluster column skipped: no %s (npm install --prefix %s supercluster)\n",
                    (modules / "supercluster").c_str(), superclusterFolder().c_str());
        return std::nullopt;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("zova-cluster-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream points(folder / "points.json");
        points << "[";
        const auto all = shopPoints(count);
        for (std::size_t i = 0; i < all.size(); ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%s[%.8f,%.8f]", i ? "," : "", all[i].longitude, all[i].latitude);
            points << line;
        }
        points << "]";
        const auto b = screenBounds(kQueryZoom);
        std::ofstream script(folder / "run.mjs");
        script << "import fs from 'fs';\n"
                  "import path from 'path';\n"
                  "import { pathToFileURL } from 'url';\n"
                  "const folder = path.join(process.argv[2], 'supercluster');\n"
                  "const info = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));\n"
                  "const entry = typeof info.exports === 'string' ? info.exports : (info.module ?? info.main);\n"
                  "const Supercluster = (await import(pathToFileURL(path.join(folder, entry)).href)).default;\n"
                  "const pts = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));\n"
                  "const features = pts.map(([x, y]) => ({type: 'Feature', properties: {}, geometry: {type: 'Point', coordinates: [x, y]}}));\n"
                  "const best = (f, n) => { let m = Infinity; for (let r = 0; r < 7; r++) { const t = process.hrtime.bigint(); f(n); m = Math.min(m, Number(process.hrtime.bigint() - t) / 1e6 / n); } return m; };\n"
                  "let index;\n"
                  "const loadMs = best(() => { index = new Supercluster({radius: 64, extent: 256, maxZoom: 18}).load(features); }, 1);\n"
                  "const bbox = ["
               << b.west << "," << b.south << "," << b.east << "," << b.north << "];\n"
               << "let clusters = 0;\n"
                  "const queryMs = best(n => { for (let i = 0; i < n; i++) clusters = index.getClusters(bbox, "
               << kQueryZoom << ").length; }, 2000);\n"
                  "console.log(loadMs + ' ' + queryMs + ' ' + clusters);\n";
    }
    const std::string command = "node " + (folder / "run.mjs").string() + " " + modules.string() + " " +
                                (folder / "points.json").string() + " > " + (folder / "out.txt").string();
    const int status = std::system(command.c_str());
    NodeFigures figures;
    std::ifstream out(folder / "out.txt");
    const bool read = status == 0 && (out >> figures.loadMs >> figures.queryMs >> figures.clusters);
    std::filesystem::remove_all(folder);
    if (!read) {
        std::printf("supercluster column skipped: node did not run the script\n");
        return std::nullopt;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerIterationReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.perIteration;
    for (const std::size_t count : {5000u, 50000u}) {
        const auto query = t.find("BM_ClusterQuery/" + std::to_string(count));
        const auto build = t.find("BM_ClusterBuild/" + std::to_string(count));
        if (query == t.end() || build == t.end()) continue;
        std::printf("%zu points: a query %.2f us, a build %.2f ms", count, query->second * 1e6, build->second * 1e3);
        if (const auto node = runSupercluster(count)) {
            std::printf("; supercluster: a query %.2f us (%d clusters), its load %.2f ms; per query %.1f times faster\n",
                        node->queryMs * 1e3, node->clusters, node->loadMs, node->queryMs / (query->second * 1e3));
        } else {
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}
