/*
 * Renders the shops map and its bottom sheet to images and compares them with stored snapshots.
 * The fixture signs in, fixes the city, location and fonts, and puts the map view in a window; the
 * tests then load shops, let the tiles arrive, and draw. The map is a shared object that outlives
 * a single view, so it is reset after each test. Loading comes before picking a cluster, and
 * settling before each comparison, or the picture would depend on timing.
 */
#include "insight/map/ZVShopMapView.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "insight/map/ZVPinAnnotationView.h"
#include "insight/map/ZVPointAnnotation.h"
#include "insight/map/ZVShopDetailView.h"
#include "insight/map/ZVShopListView.h"
#include "insight/map/ZVShopView.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Compositor.h"
#include "platform/map/MapView.h"
#include "platform/map/TileLoader.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kit::Json;

// A fixed position keeps the user's pin and the map's first centre the same on every run.
zova::test::SandboxFixture::Options snapshotLocation() {
    zova::test::SandboxFixture::Options options;
    options.settingsPatch = {{"location", {{"latitude", 39.908692}, {"longitude", 116.397477}}}};
    return options;
}

// The shops map in a 375 x 667 window, signed in as zhangwei, over the sandbox's tiles and shops.
class ShopMapSnapshot : public ::testing::Test {
protected:
    // The session is declared first, so it is running before the window is made and is the last
    // member to be destroyed.
    ShopMapSnapshot() : session_(snapshotLocation()) {
        zova::test::pinFonts();
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        // EXPECT rather than ASSERT, since ASSERT returns from its function and cannot be used in
        // a constructor.
        EXPECT_TRUE(session_.signInYellowPages());
        auto& param = *ZVParamModel::sharedParamModel();
        param.setCateFullPath("");
        auto city = std::make_shared<ZVCityModel>();
        city->cityid = 1;
        city->cityname = "北京";
        city->lat = 39.9042;
        city->lon = 116.4074;
        // The city and the empty category are set before the map view is created, so the view
        // never starts from other values.
        param.setCity(city);
        window_->makeKeyAndVisible();
        map_ = ZVShopMapView::init();
        map_->setFrame(window_->bounds());
        window_->addSubview(map_);
        window_->layoutIfNeeded();
    }
    ~ShopMapSnapshot() override {
        // The view and then the window go first, while the session can still settle what they
        // leave behind; the shared map is reset only after that.
        map_.reset();
        window_.reset();
        session_.settle(0);
        ZVMap::resetSharedMapForTests();
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    zova::test::TestRuntime& env() { return session_.env(); }

    // Returns void because ASSERT needs it; a failed ASSERT leaves this helper only, not the test
    // that called it.
    void loadShops() {
        // The view's own fix centres the map on the user first.
        ASSERT_TRUE(env().runUntil([&] { return ZVMap::sharedMap()->centerCoord().latitude != 0; }));
        // Zoomed out as far as the map goes, so that neighbouring shops share a pin.
        ZVMap::sharedMap()->mapView()->setZoomLevel(13);
        // Lets the zoom change play out before the shops are asked for.
        env().runFor(1);
        bool done = false;
        // Range 7 is the code that belongs to zoom level 13, so the shops asked for fit the zoom
        // set above.
        RequestMaker::getAroundShopDataGlobalParam(
            *ZVParamModel::sharedParamModel(), Json{{"userType", "0"}, {"range", "7"}, {"isOwnPlace", "1"}}, {},
            [&](const Json& value) {
                map_->setModelArray(ZVShopModel::modelArrayWithJSON(value["list"]));
                // Set on failure too, so that a refused request ends the wait at once instead of
                // running it to its limit.
                done = true;
            },
            [&](const ZVFailure&) { done = true; });
        ASSERT_TRUE(env().runUntil([&] { return done; }));
    }

    // Repeats drawing and loading, because the tiles a frame lacks are only known once it has been
    // drawn. A later pass picks up whatever the frame before it asked for, and each pass ends with
    // nothing loading or waiting.
    void settleTiles() {
        auto& loader = ZVMap::sharedMap()->mapView()->tileLoader();
        for (int pass = 0; pass < 3; ++pass) {
            // Drawing asks for the tiles it lacks.
            render();
            env().runFor(1);
            ASSERT_TRUE(env().runUntil([&] { return loader.loadingCount() == 0 && loader.waitingCount() == 0; }));
        }
        session_.settle(0);
        env().runFor(1);
    }

    // Annotations of other classes, such as a user pin, fail the cast and are skipped. On equal
    // sizes the first one found stays, and with no clusters the result is null.
    std::shared_ptr<ZVPointAnnotation> biggestCluster() const {
        std::shared_ptr<ZVPointAnnotation> best;
        for (const auto& annotation : ZVMap::sharedMap()->mapView()->annotations()) {
            const auto cluster = std::dynamic_pointer_cast<ZVPointAnnotation>(annotation);
            if (cluster && (!best || cluster->size > best->size)) best = cluster;
        }
        return best;
    }

    // Calls the map's delegate method directly instead of sending a touch, so the pin's place on
    // screen does not matter.
    void selectCluster(const std::shared_ptr<ZVPointAnnotation>& cluster) {
        auto& view = *ZVMap::sharedMap()->mapView();
        const auto pin = view.viewForAnnotation(cluster.get());
        ASSERT_TRUE(pin);
        map_->mapViewDidSelectAnnotationView(view, *pin);
    }

    kit::ImagePtr render() {
        kit::Compositor compositor(window_->layerPtr(), {375, 667}, 2);
        compositor.renderFrame();
        return compositor.snapshot();
    }

    ::testing::AssertionResult matches(const std::string& name) {
        return zova::test::matchesSnapshot(*render(), zova::test::storedSnapshot(__FILE__, name));
    }

    zova::test::SelectionSession session_;
    std::shared_ptr<kit::Window> window_ = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<ZVShopMapView> map_;
};

TEST_F(ShopMapSnapshot, ClustersAndTheUserPin) {
    loadShops();
    settleTiles();
    EXPECT_TRUE(matches("shop_map_clusters"));
}

TEST_F(ShopMapSnapshot, TheSheetWithAListAndAShopsDetail) {
    loadShops();
    const auto cluster = biggestCluster();
    ASSERT_TRUE(cluster);
    // The sheet shows a list only for a pin that stands for several shops, so a lone shop would
    // not test it.
    ASSERT_GE(cluster->size, 2u);
    selectCluster(cluster);
    settleTiles();
    EXPECT_TRUE(matches("shop_sheet_list"));

    auto& list = *map_->shopView()->listView();
    list.tableViewDidSelectRowAtIndexPath(*list.tableView(), {0, 0});
    const auto& detail = map_->shopView()->detailView();
    // The detail arrives by its own request after the row is chosen; drawing earlier would catch
    // the sheet without it.
    ASSERT_TRUE(env().runUntil([&] { return detail->detailModel() != nullptr; }));
    settleTiles();
    EXPECT_TRUE(matches("shop_detail"));
}

}  // namespace
