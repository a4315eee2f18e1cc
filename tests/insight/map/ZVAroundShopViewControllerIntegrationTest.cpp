#include "insight/map/ZVAroundShopViewController.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "insight/map/ZVPointAnnotation.h"
#include "insight/map/ZVShopDetailModel.h"
#include "insight/map/ZVShopDetailView.h"
#include "insight/map/ZVShopHeadView.h"
#include "insight/map/ZVShopListView.h"
#include "insight/map/ZVShopMapView.h"
#include "insight/map/ZVShopView.h"
#include "platform/core/Runtime.h"
#include "platform/core/UserDefaults.h"
#include "platform/layers/Layer.h"
#include "platform/map/MapView.h"
#include "platform/net/URLSession.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "tests/selection/SelectionSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;

const kit::Coordinate2D kFix{39.908692, 116.397477};

zova::test::SandboxFixture::Options withLocation() {
    zova::test::SandboxFixture::Options options;
    // The geocoded city's offline map downloads in the background: a small one.
    options.settingsPatch = {{"location", {{"latitude", kFix.latitude}, {"longitude", kFix.longitude}}},
                             {"map", {{"offlineRadiusKm", 0.2}}}};
    return options;
}

// Signed in as zhangwei against the sandbox, with the selected city set as the filter bar sets it.
class ShopsAroundIntegrationTest : public ::testing::Test {
protected:
    ShopsAroundIntegrationTest() : session_(withLocation()) {
        EXPECT_TRUE(session_.signInYellowPages());
        auto& param = *ZVParamModel::sharedParamModel();
        param.user()->dispCityFullPath = "1";
        param.user()->dispCateFullPath = "8601,86011,0";
        param.setCateFullPath("");
        auto city = std::make_shared<ZVCityModel>();
        city->cityid = 1;
        city->cityname = "北京";
        city->lat = 39.9042;
        city->lon = 116.4074;
        param.setCity(city);
        param.setCityModels({city});
        param.setUserLatitude(kFix.latitude);
        param.setUserLongitude(kFix.longitude);
    }
    ~ShopsAroundIntegrationTest() override {
        screen_.reset();
        session_.settle(0);
        ZVMap::resetSharedMapForTests();
        kit::UserDefaults::standardUserDefaults().setBool(false, ZVMap::kIsLocatingKey);
    }

    zova::test::TestRuntime& env() { return session_.env(); }

    // Waits until whatever the first load set going (the geocoder's answer and the reload it may
    // start, tiles) has come back and been handled.
    void settleRequests() {
        ASSERT_TRUE(env().runUntil([] { return kit::URLSession::shared().requestsInFlight() == 0; }));
        session_.settle(0);
    }

    std::vector<std::string> peersTargets() {
        std::vector<std::string> targets;
        for (const auto& exchange : session_.sandbox().server().exchanges()) {
            if (exchange.target.find("enterprise/peers/") != std::string::npos) targets.push_back(exchange.target);
        }
        return targets;
    }

    std::size_t clusterPins() const {
        std::size_t count = 0;
        for (const auto& annotation : ZVMap::sharedMap()->mapView()->annotations()) {
            if (std::dynamic_pointer_cast<ZVPointAnnotation>(annotation)) ++count;
        }
        return count;
    }

    ZVShopModel::List shopsAround() {
        ZVShopModel::List shops;
        bool done = false;
        RequestMaker::getAroundShopDataGlobalParam(
            *ZVParamModel::sharedParamModel(), Json{{"userType", "0"}, {"range", "-1"}, {"isOwnPlace", "1"}}, {},
            [&](const Json& value) {
                shops = ZVShopModel::modelArrayWithJSON(value["list"]);
                done = true;
            },
            [&](const ZVFailure&) { done = true; });
        EXPECT_TRUE(env().runUntil([&] { return done; }));
        return shops;
    }

    zova::test::SelectionSession session_;
    std::shared_ptr<ZVAroundShopViewController> screen_;
};

TEST_F(ShopsAroundIntegrationTest, LoadsTheShopsAroundTheUserAndPinsThemInClusters) {
    screen_ = std::make_shared<ZVAroundShopViewController>();
    screen_->view()->setFrame({0, 0, 375, 603});
    screen_->beginAppearanceTransition(true, false);
    screen_->endAppearanceTransition();
    ASSERT_TRUE(env().runUntil([&] { return !screen_->modelArray().empty() && clusterPins() > 0; }));
    settleRequests();

    auto& map = *ZVMap::sharedMap();
    EXPECT_EQ(map.centerCoord(), kFix);  // the fix centred the map
    const auto targets = peersTargets();
    ASSERT_FALSE(targets.empty());
    EXPECT_NE(targets.front().find("/100001/"), std::string::npos) << targets.front();
    EXPECT_EQ(screen_->requestParameters()["isOwnPlace"], "0");  // only the first request used the user
    EXPECT_EQ(screen_->requestParameters()["userType"], "1");
    std::size_t pinned = 0;
    for (const auto& annotation : map.mapView()->annotations()) {
        if (const auto cluster = std::dynamic_pointer_cast<ZVPointAnnotation>(annotation)) {
            pinned += cluster->modelArray().size();
            EXPECT_EQ(cluster->size, cluster->modelArray().size());
        }
    }
    EXPECT_EQ(pinned, screen_->modelArray().size());

    // The member filter: non-members only from now on, the map on the city's centre.
    const std::size_t before = peersTargets().size();
    screen_->didSelectedUserType(2);
    // A reload the first load started may still come in before the filter's request.
    ASSERT_TRUE(env().runUntil([&] {
        const auto targets = peersTargets();
        return std::any_of(targets.begin() + static_cast<std::ptrdiff_t>(before), targets.end(),
                           [](const std::string& target) { return target.find("/2/") != std::string::npos; });
    }));
    // The server has answered; the reply reaches the screen when it reaches it.
    ASSERT_TRUE(env().runUntil([&] {
        const auto& shops = screen_->modelArray();
        return !shops.empty() && shops.front()->userType == 2;
    }));
    session_.settle(0);
    for (const auto& shop : screen_->modelArray()) EXPECT_EQ(shop->userType, 2);
}

TEST_F(ShopsAroundIntegrationTest, OnlyTheFirstMapMoveAfterAnAppearanceIsSkipped) {
    screen_ = std::make_shared<ZVAroundShopViewController>();
    screen_->view()->setFrame({0, 0, 375, 603});
    screen_->beginAppearanceTransition(true, false);
    screen_->endAppearanceTransition();
    ASSERT_TRUE(env().runUntil([&] { return !screen_->modelArray().empty(); }));
    settleRequests();

    const std::size_t before = peersTargets().size();
    screen_->requestDataWithCurrentCoordnate({39.91512, 116.40394});
    session_.settle(0);
    EXPECT_EQ(peersTargets().size(), before);
    screen_->requestDataWithCurrentCoordnate({39.91512, 116.40394});
    ASSERT_TRUE(env().runUntil([&] { return peersTargets().size() > before; }));
    // The centre goes out as "39.9151,116.404" (six significant digits each, latitude first); the
    // request builder writes longitude then latitude in single precision.
    EXPECT_NE(peersTargets().back().find("/116.403999/39.915100/"), std::string::npos) << peersTargets().back();
}

TEST_F(ShopsAroundIntegrationTest, TheDetailShowsTheShopNowSetEvenWhenTheEarlierReplyComesLast) {
    const auto shops = shopsAround();
    ASSERT_GE(shops.size(), 2u);
    const auto panel = ZVShopDetailView::init({0, 0, 375, 300});
    panel->setModel(shops[0]);
    panel->setModel(shops[1]);  // while the first request still runs
    ASSERT_TRUE(env().runUntil([&] { return panel->detailModel() != nullptr; }));
    session_.settle(0);
    ASSERT_TRUE(panel->detailModel());
    EXPECT_EQ(panel->detailModel()->userId, shops[1]->userId);
    EXPECT_EQ(panel->headView()->corpNameLbl().text(), panel->detailModel()->corpName);
    EXPECT_EQ(panel->table()->numberOfRowsInSection(0), static_cast<long>(panel->infosArray().size()));
    EXPECT_FALSE(panel->infosArray().empty());
    EXPECT_FALSE(panel->table()->refreshHeader()->isRefreshing());
}

class SheetDelegate : public ZVShopViewDelegate {
public:
    void dismissFromSuperView(ZVShopView&) override { ++dismissed; }
    int dismissed = 0;
};

TEST_F(ShopsAroundIntegrationTest, TheSheetListsSeveralShopsAndOpensOneStraightOnItsDetail) {
    const auto shops = shopsAround();
    ASSERT_GE(shops.size(), 5u);
    const auto sheet = ZVShopView::init({0, 0, 375, 553});
    const auto owner = std::make_shared<SheetDelegate>();
    sheet->setDelegate(owner);
    const double row = ZVShopListView::rowHeight();

    sheet->setShopModels({shops.begin(), shops.begin() + 2});
    auto& list = *sheet->listView();
    EXPECT_DOUBLE_EQ(list.frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(list.tableView()->frame().size.height, std::trunc(2 * row));
    sheet->setShopModels({shops.begin(), shops.begin() + 5});
    EXPECT_DOUBLE_EQ(list.tableView()->frame().size.height, std::trunc(3 * row));
    EXPECT_EQ(list.tableView()->numberOfRowsInSection(0), 5);

    // One shop: straight to its detail; the list's rows go, together with the table's.
    sheet->setShopModels({shops[2]});
    EXPECT_DOUBLE_EQ(list.frame().origin.x, -375);
    EXPECT_DOUBLE_EQ(sheet->detailView()->frame().origin.x, 0);
    EXPECT_EQ(list.tableView()->numberOfRowsInSection(0), 0);
    // So back closes the whole sheet rather than showing the earlier list.
    sheet->goBack();
    env().runFor(1);
    EXPECT_EQ(owner->dismissed, 1);
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y, 553);
    session_.settle(0);
}

TEST_F(ShopsAroundIntegrationTest, ALaidOutShopMapAsksForNoFurtherLayout) {
    const auto view = ZVShopMapView::init();
    view->setFrame({0, 0, 375, 553});
    view->setUserType(2);  // makes the sheet, which lies below the map until a pin is chosen
    view->layoutIfNeeded();
    // Were a pass to reorder the subviews, every frame would lay the view out again.
    EXPECT_FALSE(view->layer().needsLayout());
    const auto& subviews = view->subviews();
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0].get(), &view->mapView());
    EXPECT_EQ(subviews[1].get(), view->myPosiButton().get());
    EXPECT_EQ(subviews[2].get(), view->shopView().get());
    session_.settle(0);
}

// The shops map hears the fixes of the shared location service; the analytics recorder may be
// waiting for one at the same time.
class ShopMapLocatingTest : public ShopsAroundIntegrationTest {
protected:
    class Recorder : public ZVShopMapViewDelegate {
    public:
        void requestData() override { ++loads; }
        void reverseGeoCodeResult(const std::string&) override {}
        void changeShopsRange(int) override {}
        void requestDataWithCurrentCoordnate(kit::Coordinate2D) override {}
        int loads = 0;
    };

    ShopMapLocatingTest() {
        finishLocate_ = kit::Runtime::current().notificationCenter().addObserver(
            ZVMap::kFinishLocateNotification, [this](const kit::Notification&) { ++finished_; });
    }

    int finished_ = 0;
    kit::Subscription finishLocate_;
};

TEST_F(ShopMapLocatingTest, AFixTheViewAskedForIsUsedAlsoWhileTheAnalyticsWaitIsPending) {
    kit::UserDefaults::standardUserDefaults().setBool(true, ZVMap::kIsLocatingKey);
    const auto view = ZVShopMapView::init();
    view->setFrame({0, 0, 375, 553});
    const auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    ASSERT_TRUE(env().runUntil([&] { return recorder->loads == 1; }));
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(kit::UserDefaults::standardUserDefaults().boolForKey(ZVMap::kIsLocatingKey));
    EXPECT_EQ(ZVMap::sharedMap()->centerCoord(), kFix);

    // A fix only the analytics recorder asked for leaves the map where it is.
    ZVMap::sharedMap()->setCenterCoord({39.95, 116.3});
    kit::UserDefaults::standardUserDefaults().setBool(true, ZVMap::kIsLocatingKey);
    ZVMap::sharedMap()->locatService()->startUserLocationService();
    ASSERT_TRUE(env().runUntil([&] { return finished_ == 2; }));
    env().runUntilIdle();
    EXPECT_EQ(recorder->loads, 1);
    EXPECT_EQ(ZVMap::sharedMap()->centerCoord(), (kit::Coordinate2D{39.95, 116.3}));

    // The locate button asks again: that fix moves the map and loads.
    view->myPosi();
    ASSERT_TRUE(env().runUntil([&] { return recorder->loads == 2; }));
    EXPECT_EQ(ZVMap::sharedMap()->centerCoord(), kFix);
}

}  // namespace
