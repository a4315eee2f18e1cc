/*
 * Runs a map view inside a test window against a scripted tile server and checks its coordinates,
 * zoom, gestures, pins and drawing. The fixture builds the window, compositor and map, lets them
 * settle, and only then attaches a recording delegate. Tests change the map through setters, a
 * simulated finger or an automation script, run the test clock forward, and read back the map and
 * the recorder. Gesture tests note which coordinate lies under a point before the change and look
 * where it went afterwards. The scale bar's rounding is checked separately, without a map.
 */
#include "platform/map/MapView.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/layers/Compositor.h"

#include "platform/map/MapAnnotation.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/MercatorProjection.h"
#include "platform/map/ScaleBarView.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/AutomationScript.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/Window.h"
#include "tests/platform/map/MapTestSupport.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kit {
namespace {

constexpr Coordinate2D kBeijing{39.9042, 116.4074};
constexpr double kFrame = 1.0 / 60;

using test::ScriptedTileServer;

// Counts region callbacks and keeps what pins report. Nothing resets the counts, so expectations
// later in a test are cumulative: the second settled change reads as 2.
class RegionRecorder : public MapViewDelegate {
public:
    void mapViewRegionWillChange(MapView&, bool) override { ++willChange; }
    void mapViewRegionDidChange(MapView&, bool animated) override {
        ++didChange;
        lastAnimated = animated;
    }
    void mapViewDidSelectAnnotationView(MapView&, PinAnnotationView& view) override { selected = view.annotation(); }
    void mapViewAnnotationViewDragStateChanged(MapView&, PinAnnotationView&, PinAnnotationView::DragState state) override {
        dragStates.push_back(state);
    }
    int willChange = 0;
    int didChange = 0;
    bool lastAnimated = false;
    std::shared_ptr<MapAnnotation> selected;
    std::vector<PinAnnotationView::DragState> dragStates;
};

// Members are initialised in declaration order, and the constructor relies on it: the finger and
// the compositor are built from window_, so it must stay declared before them.
class MapViewTest : public zova::test::RuntimeTest {
protected:
    MapViewTest()
        : window_(std::make_shared<Window>(Rect(0, 0, 375, 667))),
          finger_(*window_, env_.clock()),
          compositor_(window_->layerPtr(), {375, 667}, 1) {
        compositor_.attach(env_.loop());
        TileLoader::Configuration configuration;
        configuration.urlTemplate = "http://tiles.test/{z}/{x}/{y}.png";
        map_ = std::make_shared<MapView>(Rect(0, 0, 375, 600), configuration, server_.fetch());
        map_->setMinZoomLevel(13);
        map_->setMaxZoomLevel(18);
        // Starting at 14 leaves one level of room below and four above, which the zooming tests
        // need: the pinch and double tap together reach 16.
        map_->setZoomLevel(14);
        map_->setCenterCoordinate(kBeijing);
        window_->addSubview(map_);
        window_->makeKeyAndVisible();
        env_.runUntilIdle();
        // Attached only after the first run to idle, so the region changes made during setup are
        // not counted and each test starts from zero.
        map_->setDelegate(recorder_);
    }

    // One finger from `from` to `to` in `steps` moves, one a frame, then lifted.
    void drag(Point from, Point to, int steps) {
        finger_.press(from);
        for (int i = 1; i <= steps; ++i) {
            env_.runFor(kFrame);
            // The fraction is exactly 1 on the last move, so the path ends on `to`. From x 100 to
            // 200 in 20 steps, each move adds 5 points.
            const double f = static_cast<double>(i) / steps;
            finger_.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        // No frame passes between the last move and the lift, so the finger leaves at speed and a
        // pan can go on as a fling. A test that needs a resting finger has to press, wait and
        // release by itself.
        finger_.release(to);
    }

    ScriptedTileServer server_;
    std::shared_ptr<Window> window_;
    PointerInput finger_;
    Compositor compositor_;
    std::shared_ptr<MapView> map_;
    std::shared_ptr<RegionRecorder> recorder_ = std::make_shared<RegionRecorder>();
};

TEST_F(MapViewTest, ConvertsBetweenCoordinatesAndPointsBothWays) {
    // The map is 375 by 600 points and centred on kBeijing, so that coordinate must land at half
    // of each side.
    const Point middle = map_->convertCoordinateToPoint(kBeijing, map_.get());
    EXPECT_NEAR(middle.x, 187.5, 1e-6);
    EXPECT_NEAR(middle.y, 300, 1e-6);
    // Two opposite corners and an off-centre point go to a coordinate and back, which shows errors
    // that would cancel out at the middle.
    for (const Point p : {Point{0, 0}, Point{375, 600}, Point{12.5, 580}}) {
        const Point back = map_->convertCoordinateToPoint(map_->convertPointToCoordinate(p, map_.get()), map_.get());
        EXPECT_NEAR(back.x, p.x, 1e-6);
        EXPECT_NEAR(back.y, p.y, 1e-6);
    }
    // 256 points east at zoom 14 is 360 / 2^14 degrees of longitude.
    const Coordinate2D east = map_->convertPointToCoordinate({187.5 + 256, 300}, map_.get());
    // That is about 0.02197 degrees: the world is 256 points wide at zoom 0 and doubles with each
    // level.
    EXPECT_NEAR(east.longitude - kBeijing.longitude, 360.0 / 16384, 1e-9);
    const CoordinateBounds bounds = map_->visibleBounds();
    EXPECT_LT(bounds.west, kBeijing.longitude);
    EXPECT_GT(bounds.north, kBeijing.latitude);
}

TEST_F(MapViewTest, KeepsTheZoomWithinItsLimits) {
    // The rows run in order on one map, so the NAN row depends on the one before it: a zoom that
    // is not a number is ignored and 15.5 stays.
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>>{{12, 13}, {20, 18}, {15.5, 15.5}, {NAN, 15.5}}) {
        map_->setZoomLevel(asked);
        EXPECT_EQ(map_->zoomLevel(), kept) << asked;
    }
    // Raising the minimum above the current zoom pulls the zoom along at once, here from 15.5 to
    // 16.
    map_->setMinZoomLevel(16);
    EXPECT_EQ(map_->zoomLevel(), 16);
}

TEST_F(MapViewTest, SettersInOnePassAreOneSettledChange) {
    // The first setter announces the change immediately; the second joins the change already open,
    // so willChange stays at 1.
    map_->setCenterCoordinate({39.91, 116.41});
    map_->setZoomLevel(15);
    EXPECT_EQ(recorder_->willChange, 1);
    EXPECT_EQ(recorder_->didChange, 0) << "settles after the pass";
    env_.runUntilIdle();
    EXPECT_EQ(recorder_->didChange, 1);

    map_->setCenterCoordinate({39.95, 116.45}, true);
    // Half a duration lands inside the animation, and the full one after it ends at one and a
    // half, well past the end. Neither check then depends on the exact frame at which the
    // animation stops.
    env_.runFor(MapView::kAnimationDuration / 2);
    EXPECT_EQ(recorder_->didChange, 1) << "not while the animation runs";
    EXPECT_TRUE(map_->isMoving());
    env_.runFor(MapView::kAnimationDuration);
    EXPECT_EQ(recorder_->didChange, 2);
    EXPECT_TRUE(recorder_->lastAnimated);
    EXPECT_NEAR(map_->centerCoordinate().latitude, 39.95, 1e-9);
    EXPECT_NEAR(map_->centerCoordinate().longitude, 116.45, 1e-9);
}

TEST_F(MapViewTest, APanMovesTheMapWithTheFingerAndAFlingSettlesOnce) {
    // This coordinate marks the spot the finger takes hold of; where it ends up tells how far the
    // map travelled.
    const Coordinate2D under = map_->convertPointToCoordinate({100, 300}, map_.get());
    drag({100, 300}, {200, 300}, 20);  // slow: 100 points in a third of a second is a fling
    // While flinging, nothing has settled yet.
    EXPECT_EQ(recorder_->willChange, 1);
    EXPECT_EQ(recorder_->didChange, 0);
    EXPECT_TRUE(map_->isMoving());
    // Enough time for the fling to come to rest. The pan and its fling count as one change, so
    // both counters must read 1.
    env_.runFor(3);
    EXPECT_FALSE(map_->isMoving());
    EXPECT_EQ(recorder_->didChange, 1);
    EXPECT_EQ(recorder_->willChange, 1);
    // The map went on west after the finger left, slowing down.
    EXPECT_GT(map_->convertCoordinateToPoint(under, map_.get()).x, 200);

    // A slow drag that ends at rest settles when the finger lifts.
    const Coordinate2D before = map_->convertPointToCoordinate({100, 100}, map_.get());
    finger_.press({100, 100});
    // These moves are as fast as the ones above, 5 points a frame; only the rest before the lift
    // keeps them from ending in a fling.
    for (int i = 1; i <= 10; ++i) {
        env_.runFor(kFrame);
        finger_.move({100, 100 + 5.0 * i});
    }
    env_.runFor(0.3);
    finger_.release({100, 150});
    // No time is run after the release, so the change has to be reported from within it.
    EXPECT_EQ(recorder_->didChange, 2);
    const Point now = map_->convertCoordinateToPoint(before, map_.get());
    // The full 50 points must arrive, so whatever distance the finger covers before the pan is
    // recognised may not be lost.
    EXPECT_NEAR(now.y, 150, 1e-6);
    EXPECT_NEAR(now.x, 100, 1e-6);
}

TEST_F(MapViewTest, APinchZoomsAboutItsMiddleAndADoubleTapZoomsInOneLevel) {
    const Coordinate2D anchor = map_->convertPointToCoordinate({150, 250}, map_.get());
    // The ids 0 and 1 tell the fingers apart from event to event. They start 100 points apart and
    // each moves out 5 points a frame until they are 200 apart, with the middle fixed at 150,250.
    // The zoom becomes 14 + log2(200 / 100) = 15.
    finger_.press({{0, {100, 250}}, {1, {200, 250}}});
    for (int i = 1; i <= 10; ++i) {
        env_.runFor(kFrame);
        finger_.move({{0, {100 - 5.0 * i, 250}}, {1, {200 + 5.0 * i, 250}}});
    }
    finger_.release({{0, {50, 250}}, {1, {250, 250}}});
    EXPECT_NEAR(map_->zoomLevel(), 15, 1e-9);  // twice as far apart: one level
    const Point kept = map_->convertCoordinateToPoint(anchor, map_.get());
    EXPECT_NEAR(kept.x, 150, 1e-6);
    EXPECT_NEAR(kept.y, 250, 1e-6);
    EXPECT_EQ(recorder_->didChange, 1);

    const Coordinate2D tapped = map_->convertPointToCoordinate({300, 400}, map_.get());
    finger_.press({300, 400});
    finger_.release({300, 400});
    // The gap is short enough for the two taps to count as one double tap. The longer run after
    // the second tap lets the zoom finish before it is read.
    env_.runFor(0.1);
    finger_.press({300, 400});
    finger_.release({300, 400});
    env_.runFor(1);
    EXPECT_NEAR(map_->zoomLevel(), 16, 1e-9);
    const Point stays = map_->convertCoordinateToPoint(tapped, map_.get());
    EXPECT_NEAR(stays.x, 300, 1e-6);
    EXPECT_NEAR(stays.y, 400, 1e-6);
    EXPECT_EQ(recorder_->didChange, 2);
}

TEST_F(MapViewTest, PinsStandOnTheirPointsSelectAndCarryTheirAnnotation) {
    auto annotation = std::make_shared<MapAnnotation>(Coordinate2D{39.905, 116.41}, "一号店");
    map_->addAnnotation(annotation);
    auto view = map_->viewForAnnotation(annotation.get());
    ASSERT_TRUE(view);
    view->setCanShowCallout(true);
    view->setDraggable(true);
    env_.runUntilIdle();
    const Point point = map_->convertCoordinateToPoint(annotation->coordinate(), map_.get());
    // The tip of the pin is the bottom middle of its frame, so midX and maxY are compared with the
    // point, not the frame's centre.
    EXPECT_NEAR(view->frame().midX(), point.x, 1e-6);
    EXPECT_NEAR(view->frame().maxY(), point.y, 1e-6);

    // The pin follows the map.
    map_->setCenterCoordinate({39.91, 116.42});
    env_.runUntilIdle();
    const Point moved = map_->convertCoordinateToPoint(annotation->coordinate(), map_.get());
    EXPECT_NEAR(view->frame().maxY(), moved.y, 1e-6);

    // The map sits at the window's origin, so a point in the map's coordinates can be handed to
    // the finger as a window point.
    const Point onPin{view->frame().midX(), view->frame().midY()};
    finger_.press(onPin);
    finger_.release(onPin);
    env_.runUntilIdle();
    EXPECT_EQ(recorder_->selected, annotation);
    EXPECT_TRUE(view->isSelected());
    EXPECT_TRUE(view->isCalloutShown());

    // The pin is held by its middle rather than its tip, so only the offset of 40,30 matters.
    // Eight moves must still give a single Dragging report.
    drag(onPin, {onPin.x + 40, onPin.y + 30}, 8);
    env_.runUntilIdle();
    EXPECT_EQ(recorder_->dragStates,
              (std::vector<PinAnnotationView::DragState>{PinAnnotationView::DragState::Starting, PinAnnotationView::DragState::Dragging,
                                                         PinAnnotationView::DragState::Ending}));
    // Dropping the pin writes the new place back into the annotation, so its coordinate is
    // converted again here.
    const Point dropped = map_->convertCoordinateToPoint(annotation->coordinate(), map_.get());
    EXPECT_NEAR(dropped.x, moved.x + 40, 1e-6);
    EXPECT_NEAR(dropped.y, moved.y + 30, 1e-6);

    map_->removeAllAnnotations();
    EXPECT_TRUE(map_->annotations().empty());
    // The test still holds the view, which lets it see that removal detached it from the map.
    EXPECT_FALSE(view->superview());
}

TEST_F(MapViewTest, DrawsAStaleTileScaledWhileTheRightOneLoads) {
    // Level 13 tiles are red; level 14 tiles are not to be had.
    const auto reply = [](const HttpRequest& request) -> HttpResult {
        // Columns and rows at these zooms run into the thousands, so only the level part of the
        // address can read /13/.
        if (request.url.find("/13/") != std::string::npos) return HttpResponse{200, "image/png", test::tilePng(Color::red())};
        return HttpResponse{404, "text/plain", ""};
    };
    map_->setZoomLevel(13);
    // Requests may reach the server on later passes, so every pass answers what has arrived until
    // nothing is loading or waiting.
    ASSERT_TRUE(env_.runUntil([&] {
        server_.answerAll(reply);
        return map_->tileLoader().loadingCount() == 0 && map_->tileLoader().waitingCount() == 0;
    }));
    map_->setZoomLevel(14);
    ASSERT_TRUE(env_.runUntil([&] {
        server_.answerAll(reply);
        return map_->tileLoader().loadingCount() == 0 && map_->tileLoader().waitingCount() == 0;
    }));
    // The middle has no tile of its own level, so red found there must come from the level 13 tile
    // drawn at twice its size.
    EXPECT_FALSE(map_->tileLoader().tile({14, 13489, 6208}));
    BitmapContext bitmap({375, 600}, 1);
    map_->draw(bitmap.context(), map_->bounds());
    const Color middle = bitmap.makeImage()->pixel(187, 300);
    EXPECT_GT(middle.r, 0.9);
    EXPECT_LT(middle.g, 0.1);
}

TEST_F(MapViewTest, AnAutomationScriptDoubleTapsPinchesAndDragsTheMap) {
    AutomationDriver driver(*window_, finger_, compositor_, env_.loop());
    std::string error;
    // The double tap goes from 14 to 15 and the pinch adds log2(0.5) = -1, back to 14. Each of the
    // three gestures settles once, which gives the 3 below.
    const auto script = AutomationScript::parse("doubletap class=MapView\n"
                                                "advance 1\n"
                                                "pinch class=MapView 0.5\n"
                                                "drag 100,300 200,300 0.5\n"
                                                "advance 3\n",
                                                error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->run(driver, error)) << error;
    EXPECT_NEAR(map_->zoomLevel(), 14, 1e-9) << "in one level, out one level";
    EXPECT_EQ(recorder_->didChange, 3);
    // Dragging to the right moves the centre west. The lower bound leaves about 0.107 degrees,
    // some 1250 points at zoom 14, for the drag and any fling after it.
    EXPECT_GT(map_->centerCoordinate().longitude, 116.3) << "moved, but not far";
    EXPECT_LT(map_->centerCoordinate().longitude, kBeijing.longitude);
}

TEST(ScaleBarViewTest, PicksRoundDistancesThatFit) {
    struct Case {
        double maxMeters;
        double round;
        const char* text;
    };
    // The result is the largest round distance not above the limit, and the limit itself counts:
    // 199 gives 100 but 200 gives 200. From the kilometre range on the text changes unit, so 2000
    // reads as 2 km.
    const Case cases[] = {{80, 50, "50米"}, {199, 100, "100米"}, {200, 200, "200米"}, {999, 500, "500米"}, {4500, 2000, "2公里"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleBarView::roundDistance(c.maxMeters), c.round) << c.maxMeters;
        EXPECT_EQ(ScaleBarView::distanceText(c.round), c.text);
    }
    // No room gives 0 instead of a smallest step.
    EXPECT_EQ(ScaleBarView::roundDistance(0), 0);
}

}  // namespace
}  // namespace kit
