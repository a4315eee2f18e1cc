/*
 * Draws a complete map view over the sandbox's tiles and compares the picture with a stored one.
 * The view is set up and shown first, then the pins are added and one is selected, and the loop
 * runs until the tiles are in before the frame is taken.
 */
#include "platform/map/MapView.h"

#include "platform/layers/Compositor.h"
#include "platform/map/MapAnnotation.h"
#include "platform/ui/Window.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// The map over the sandbox's tile service, in the middle of Beijing at zoom 14, with pins, one of
// them selected with its callout, the user's position and the scale bar.
TEST(MapViewSnapshot, SandboxTilesWithPinsTheUserAndTheScale) {
    zova::test::pinFonts();
    zova::test::SandboxFixture sandbox;
    auto window = std::make_shared<Window>(Rect(0, 0, 375, 667));
    window->setBackgroundColor(Color::white());
    auto map = std::make_shared<MapView>(Rect(0, 0, 375, 667));
    map->setMinZoomLevel(13);
    map->setMaxZoomLevel(18);
    map->setZoomLevel(14);
    map->setCenterCoordinate({39.915, 116.40});
    map->setShowsScale(true);
    map->setScaleBarOrigin({25, 100});
    map->setShowsUserLocation(true);
    map->setUserLocation(Coordinate2D{39.9088, 116.3975});
    window->addSubview(map);
    window->makeKeyAndVisible();

    const Coordinate2D shops[] = {{39.925, 116.39}, {39.92, 116.415}, {39.905, 116.42}, {39.898, 116.385}, {39.932, 116.407}};
    std::shared_ptr<MapAnnotation> first;
    for (const auto& shop : shops) {
        auto annotation = std::make_shared<MapAnnotation>(shop, "顺达服务部");
        if (!first) first = annotation;
        map->addAnnotation(annotation);
    }
    // The pin's view is looked up after its annotation is added, and its callout is allowed before
    // the selection that shows it.
    auto pin = map->viewForAnnotation(first.get());
    pin->setCanShowCallout(true);
    map->selectAnnotationView(*pin);

    Compositor compositor(window->layerPtr(), {375, 667}, 2);
    compositor.attach(sandbox.env().loop());
    sandbox.env().runUntilIdle();
    ASSERT_TRUE(sandbox.env().runUntil([&] {
        // Nothing loading and nothing waiting is also true before the first request, so some tiles
        // must be in memory as well.
        return map->tileLoader().loadingCount() == 0 && map->tileLoader().waitingCount() == 0 &&
               map->tileLoader().memoryCount() >= 6;
    }));
    // Leaves a further second for animations still running, so that the picture does not catch
    // them midway.
    sandbox.env().runFor(1);
    compositor.renderFrame();
    const ImagePtr picture = compositor.snapshot();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture, zova::test::storedSnapshot(__FILE__, "map-sandbox-tiles-pins")));
}

}  // namespace
}  // namespace kit
