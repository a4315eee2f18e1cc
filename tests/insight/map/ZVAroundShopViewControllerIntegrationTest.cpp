#include "insight/map/ZVAroundShopViewController.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "insight/map/ZVMap.h"
#include "insight/map/ZVPointAnnotation.h"
#include "insight/map/ZVShopDetailModel.h"
#include "insight/map/ZVShopDetailView.h"
#include "insight/map/ZVShopHeadView.h"
#include "insight/map/ZVShopListView.h"
#include "insight/map/ZVShopMapView.h"
#include "insight/map/ZVShopView.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/layers/Layer.h"
#include "platform/map/MapView.h"
#include "platform/net/URLSession.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "sandbox/Fault.h"
#include "tests/selection/SelectionSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The failure overlays on a view, in the order they came.
std::vector<std::shared_ptr<ZVFailureIndicator>> failureOverlays(const kit::View& view) {
    std::vector<std::shared_ptr<ZVFailureIndicator>> overlays;
    for (const auto& subview : view.subviews()) {
        if (auto overlay = std::dynamic_pointer_cast<ZVFailureIndicator>(subview)) overlays.push_back(std::move(overlay));
    }
    return overlays;
}

// The text of an overlay's pill; empty when it shows no text.
std::string pillText(const ZVFailureIndicator& overlay) {
    const auto& content = overlay.customView();
    if (!content) return {};
    if (const auto label = std::dynamic_pointer_cast<kit::Label>(content)) return label->text();
    for (const auto& subview : content->subviews()) {
        if (const auto label = std::dynamic_pointer_cast<kit::Label>(subview)) return label->text();
    }
    return {};
}

// What a shops map tells its screen.
class MapRecorder : public ZVShopMapViewDelegate {
public:
    void requestData() override { ++loads; }
    void reverseGeoCodeResult(const std::string& cityName) override { cities.push_back(cityName); }
    void changeShopsRange(int) override {}
    void requestDataWithCurrentCoordnate(kit::Coordinate2D) override {}
    int loads = 0;
    std::vector<std::string> cities;
};

// The elements of a peers request's address.
struct PeersRequest {
    double longitude = 0;
    double latitude = 0;
    int cityId = 0;
};

PeersRequest peersRequest(const std::string& target) {
    constexpr std::string_view kPath = "enterprise/peers/";
    const auto at = target.find(kPath);
    if (at == std::string::npos) return {};
    // product line, longitude, latitude, city id, category path, member filter, range, "ios"
    const auto parts = kit::split(std::string_view(target).substr(at + kPath.size()), "/");
    if (parts.size() < 4) return {};
    return {std::strtod(parts[1].c_str(), nullptr), std::strtod(parts[2].c_str(), nullptr),
            static_cast<int>(std::strtol(parts[3].c_str(), nullptr, 10))};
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

    // The tab shown for the first time: the first fix and the geocoded city load the shops.
    void openScreen() {
        screen_ = std::make_shared<ZVAroundShopViewController>();
        screen_->view()->setFrame({0, 0, 375, 603});
        screen_->beginAppearanceTransition(true, false);
        screen_->endAppearanceTransition();
    }

    // Opens the screen and waits until its shops are pinned and every request has come back.
    void openScreenWithShops() {
        openScreen();
        ASSERT_TRUE(env().runUntil([&] { return !screen_->modelArray().empty() && clusterPins() > 0; }));
        settleRequests();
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
    openScreenWithShops();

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
    openScreen();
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

TEST_F(ShopsAroundIntegrationTest, AFailedLoadEmptiesTheMapAndShowsTheFailureForTwoSeconds) {
    const struct {
        sandbox::Fault fault;
        const char* pill;  // empty: the refresh image
    } cases[] = {
        {sandbox::Fault::Refused, "该账号已停用，请联系管理员"},  // the operator's message
        {sandbox::Fault::TruncatedBody, ""},                     // a transport error
    };
    openScreenWithShops();
    auto& map = *ZVMap::sharedMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sandbox::faultName(c.fault)));
        if (clusterPins() == 0) {  // shops back on the map after the last case
            screen_->requestData();
            ASSERT_TRUE(env().runUntil([&] { return clusterPins() > 0; }));
        }
        env().runFor(1);  // the map comes to rest
        settleRequests();
        const kit::Coordinate2D centre = map.mapView()->centerCoordinate();
        session_.sandbox().server().injectFault(c.fault);
        screen_->requestData();
        ASSERT_TRUE(env().runUntil([&] { return !failureOverlays(*screen_->view()).empty(); }));
        const auto overlay = failureOverlays(*screen_->view()).front();
        EXPECT_TRUE(screen_->modelArray().empty());
        EXPECT_EQ(clusterPins(), 0u);
        EXPECT_EQ(map.mapView()->annotations().size(), 1u);  // the own position only
        EXPECT_EQ(pillText(*overlay), c.pill);
        EXPECT_EQ(std::dynamic_pointer_cast<kit::Button>(overlay->customView()) != nullptr, *c.pill == '\0');
        EXPECT_FALSE(overlay->refreshBlock());  // a tap on the image only hides it

        env().runFor(1.9);
        EXPECT_TRUE(overlay->isShowing());
        EXPECT_EQ(overlay->superview(), screen_->view());
        env().runFor(0.6);  // hidden at 2 s, gone once faded
        EXPECT_FALSE(overlay->isShowing());
        EXPECT_FALSE(overlay->superview());
        // The filters and the map stay as they were.
        EXPECT_EQ(map.mapView()->centerCoordinate(), centre);
        EXPECT_EQ(screen_->userType(), 1);
    }
}

TEST_F(ShopsAroundIntegrationTest, AGeocodedCityGoesToTheScreenUnlessItIsTheSelectedOneWithShopsOnShow) {
    ZVParamModel::sharedParamModel()->setCityFullName(std::string("北京"));
    const auto view = ZVShopMapView::init();
    view->setFrame({0, 0, 375, 553});
    const auto recorder = std::make_shared<MapRecorder>();
    view->setDelegate(recorder);
    std::vector<std::string> userCities;
    view->setGetUserCity([&](const std::string& name) { userCities.push_back(name); });
    ASSERT_TRUE(env().runUntil([&] { return recorder->loads == 1; }));  // its own first fix
    settleRequests();

    const auto shop = [](double latitude) {
        return ZVShopModel::modelWithDic(Json{{"userName", "顺达"}, {"userType", 1}, {"latitude", latitude},
                                              {"longitude", kFix.longitude}});
    };
    const struct {
        const char* name;
        int error;
        bool places;  // the answer lists points of interest
        const char* placeCity;
        const char* addressCity;
        std::size_t shops;
        const char* screenCity;  // empty: the screen hears nothing
        const char* userCity;    // empty: getUserCity is not called
        bool failure;
    } cases[] = {
        {"an error", kit::ReverseGeocoder::kResultNotFound, true, "北京市", "北京市", 2, "", "", false},
        {"no points of interest", 0, false, "", "北京市", 2, "", "", false},
        {"the selected city with shops on show", 0, true, "北京市", "", 2, "", "北京", false},
        {"the selected city with one shop", 0, true, "北京市", "", 1, "北京", "", false},
        {"another city", 0, true, "上海市", "北京市", 2, "上海", "", false},
        {"the address's city when the place names none", 0, true, "", "北京市", 2, "", "北京", false},
        {"no city anywhere", 0, true, "", "", 2, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->cities.clear();
        userCities.clear();
        ZVShopModel::List shops;
        for (std::size_t i = 0; i < c.shops; ++i) shops.push_back(shop(kFix.latitude + 0.001 * static_cast<double>(i)));
        view->setModelArray(shops);
        const std::size_t overlays = failureOverlays(*view).size();

        kit::ReverseGeoCodeResult result;
        result.addressDetail.city = c.addressCity;
        if (c.places) result.poiList.push_back({"天安门", c.placeCity, kFix, 10});
        view->onGetReverseGeoCodeResult(*ZVMap::sharedMap()->codeSearch(), result, c.error);

        const auto told = [](const char* city) {
            return *city ? std::vector<std::string>{city} : std::vector<std::string>{};
        };
        EXPECT_EQ(recorder->cities, told(c.screenCity));
        EXPECT_EQ(userCities, told(c.userCity));
        const auto shown = failureOverlays(*view);
        ASSERT_EQ(shown.size(), overlays + (c.failure ? 1 : 0));
        if (c.failure) {
            EXPECT_EQ(pillText(*shown.back()), "反地理编码失败");
        }
    }
    EXPECT_EQ(recorder->loads, 1);
}

TEST_F(ShopsAroundIntegrationTest, ACityChosenOnTheFilterBarRecentresTheMapAndReloads) {
    auto& param = *ZVParamModel::sharedParamModel();
    const auto beijing = param.city();
    auto shanghai = std::make_shared<ZVCityModel>();
    shanghai->cityid = 2;
    shanghai->cityname = "上海";
    shanghai->lat = 31.2304;
    shanghai->lon = 121.4737;
    param.setCityModels({beijing, shanghai});
    openScreenWithShops();
    auto& map = *ZVMap::sharedMap();

    // What the bar does: the city goes into the path, a row without children reports itself,
    // the panel closes.
    const auto choose = [&](const std::shared_ptr<ZVCityModel>& city, bool finalRow) {
        param.cityPathModelsAddObject(0, city);
        if (finalRow) screen_->topBarViewDidSelectedLastitem();
        screen_->topBarViewTitleFilter();
    };
    // Waits for the map's move and the replies, then checks that one load went out around the
    // city and nothing after it.
    const auto expectReloadedAround = [&](const ZVCityModel& city, std::size_t before) {
        SCOPED_TRACE(city.cityname);
        ASSERT_TRUE(env().runUntil([&] { return peersTargets().size() > before; }));
        settleRequests();
        env().runFor(1);
        settleRequests();
        ASSERT_EQ(peersTargets().size(), before + 1);
        const auto request = peersRequest(peersTargets().back());
        EXPECT_NEAR(request.latitude, city.lat, 1e-5);
        EXPECT_NEAR(request.longitude, city.lon, 1e-5);
        EXPECT_EQ(request.cityId, city.cityid);
        const kit::Coordinate2D centre{city.lat, city.lon};
        EXPECT_EQ(map.centerCoord(), centre);
        EXPECT_EQ(screen_->shopMapView()->lastCoordnate(), centre);
        EXPECT_NEAR(map.mapView()->centerCoordinate().latitude, city.lat, 1e-6);
        EXPECT_NEAR(map.mapView()->centerCoordinate().longitude, city.lon, 1e-6);
        ASSERT_FALSE(screen_->modelArray().empty());
        for (const auto& shop : screen_->modelArray()) EXPECT_NEAR(shop->latitude, city.lat, 0.1);
    };

    // Counted before the choice: the server may record the request at once.
    std::size_t before = peersTargets().size();
    choose(shanghai, true);
    expectReloadedAround(*shanghai, before);

    // Closing the panel again without a final row leaves the map and the shops alone.
    before = peersTargets().size();
    choose(beijing, false);
    env().runFor(1);
    settleRequests();
    EXPECT_EQ(peersTargets().size(), before);
    EXPECT_NEAR(map.mapView()->centerCoordinate().latitude, shanghai->lat, 1e-6);

    // A city chosen while the tab is hidden (on another tab's bar) re-centres and reloads at once.
    screen_->beginAppearanceTransition(false, false);
    screen_->endAppearanceTransition();
    choose(beijing, false);
    expectReloadedAround(*beijing, before);
}

// The shops map hears the fixes of the shared location service; the analytics recorder may be
// waiting for one at the same time.
class ShopMapLocatingTest : public ShopsAroundIntegrationTest {
protected:
    using Recorder = MapRecorder;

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
