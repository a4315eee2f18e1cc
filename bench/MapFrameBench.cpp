// One frame of the map while a finger pans it: the map view filling the reference screen
// (375 x 667 points at scale 2) over the sandbox's tiles around Beijing at zoom 14.5 (scaled
// tiles), 40 pins in view, the user's dot and the scale bar. Each frame moves the map 3 points
// and draws the screen through the compositor (layout of the pins, tiles, pins, scale bar).
// Tiles are drawn by the sandbox's renderer beforehand and reach the map as installed offline
// tiles, so no frame waits for one. Goal: at most 8 ms a frame.

#include "platform/layers/Compositor.h"
#include "platform/map/MapAnnotation.h"
#include "platform/map/MapView.h"
#include "platform/ui/Window.h"
#include "sandbox/CityDirectory.h"
#include "sandbox/MapTileRenderer.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/TestRuntime.h"

#include "bench/PerIterationReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr kit::Coordinate2D kCentre{39.9042, 116.4074};
constexpr int kPins = 40;

struct PanningMap {
    PanningMap() {
        std::string error;
        const auto cities = sandbox::CityDirectory::load(sandbox::SandboxServer::defaultDataFolder(), error);
        if (!cities) {
            std::fprintf(stderr, "MapFrameBench: %s\n", error.c_str());
            std::exit(1);
        }
        renderer = std::make_unique<sandbox::MapTileRenderer>(*cities);
        window = std::make_shared<kit::Window>(kit::Rect(0, 0, 375, 667));
        map = std::make_shared<kit::MapView>(kit::Rect(0, 0, 375, 667), kit::TileLoader::Configuration{},
                                             [](kit::HttpRequest, std::function<void(kit::HttpResult)> done) {
                                                 done(kit::HttpResponse{404, "text/plain", ""});
                                             });
        map->setOfflineTiles([this](kit::TileKey key) -> std::optional<std::string> {
            auto& tile = tiles[key];
            if (tile.empty()) tile = renderer->renderPng(key.z, key.x, key.y).value_or("");
            return tile;
        });
        map->setMinZoomLevel(13);
        map->setMaxZoomLevel(18);
        map->setZoomLevel(14.5);
        map->setCenterCoordinate(kCentre);
        map->setShowsScale(true);
        map->setScaleBarOrigin({25, 100});
        map->setShowsUserLocation(true);
        map->setUserLocation(kCentre);
        std::mt19937 random(40);
        std::uniform_real_distribution<double> lat(-0.011, 0.011);
        std::uniform_real_distribution<double> lon(-0.0065, 0.0065);
        for (int i = 0; i < kPins; ++i) {
            map->addAnnotation(std::make_shared<kit::MapAnnotation>(
                kit::Coordinate2D{kCentre.latitude + lat(random), kCentre.longitude + lon(random)}, "店"));
        }
        window->addSubview(map);
        window->makeKeyAndVisible();
        compositor = std::make_unique<kit::Compositor>(window->layerPtr(), kit::Size{375, 667}, 2);
        // Load every tile the pan will show.
        for (int i = 0; i < 2; ++i) {
            compositor->renderFrame();
            env.runUntil([&] { return map->tileLoader().loadingCount() == 0 && map->tileLoader().waitingCount() == 0; });
            pan(i ? -60 : 60);
        }
    }

    void pan(double points) {
        const kit::Point c = map->convertCoordinateToPoint(map->centerCoordinate(), map.get());
        map->setCenterCoordinate(map->convertPointToCoordinate({c.x + points, c.y}, map.get()));
    }

    void frame() {
        pan(step);
        if (++steps % 20 == 0) step = -step;
        compositor->renderFrame();
    }

    int visiblePins() const {
        int shown = 0;
        for (const auto& annotation : map->annotations()) {
            if (map->bounds().contains(map->convertCoordinateToPoint(annotation->coordinate(), map.get()))) ++shown;
        }
        return shown;
    }

    zova::test::TestRuntime env;
    std::unique_ptr<sandbox::MapTileRenderer> renderer;
    std::map<kit::TileKey, std::string> tiles;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::MapView> map;
    std::unique_ptr<kit::Compositor> compositor;
    double step = 3;
    int steps = 0;
};

PanningMap* panningMap = nullptr;

void BM_MapPanFrame(benchmark::State& state) {
    for (auto _ : state) panningMap->frame();
    state.counters["pins_in_view"] = panningMap->visiblePins();
}
BENCHMARK(BM_MapPanFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PanningMap map;
    panningMap = &map;
    PerIterationReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto it = reporter.perIteration.find("BM_MapPanFrame"); it != reporter.perIteration.end()) {
        std::printf("a panning frame with %d of %d pins in view: %.2f ms (goal: at most 8 ms)\n", map.visiblePins(), kPins,
                    it->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
