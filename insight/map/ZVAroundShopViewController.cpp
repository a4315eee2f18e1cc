/*
 * Runs a map of shops in which the map, the filter bar and the member menu report back here and
 * share one request path. Their callbacks update the filter fields, requestData shows the
 * indicator, getServerData sends what requestParameters reads from those fields, and the outcome
 * returns to the map through handleReply or handleFailure. Three flags decide whether a map or bar
 * event loads: isIgnore_ skips one map report, shouldRsq_ lets a bar selection load once, and
 * isout_ makes the bar load while the screen is away.
 */
#include "insight/map/ZVAroundShopViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "insight/map/ZVMap.h"
#include "insight/map/ZVShopMapView.h"
#include "insight/map/ZVUserMenu.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/map/MapView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SideMenuViewController.h"
#include "selection/ZVTopBarView.h"

void ZVAroundShopViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    setDefault();
    configSubViews();
}

void ZVAroundShopViewController::setDefault() {
    // A user latitude of 0 counts as having no position, so the own-position mark then starts out
    // false.
    isOwnPlace_ = param()->userLatitude() != 0;
    userType_ = 1;
    range_ = -1;
    latLon_.clear();
    shouldRsq_ = true;
    modelArray_.clear();
    configNavBar();
}

void ZVAroundShopViewController::configNavBar() {
    configTabNavigationBar();
}

void ZVAroundShopViewController::configSubViews() {
    // Each getter creates its view on first use and adds it to the screen, so the call order is
    // the stacking order: the map at the bottom, then the bar, then the member menu over the bar's
    // right third. The explicit layout call gives the new views their frames.
    shopMapView();
    topView();
    userMenu();
    viewDidLayoutSubviews();
}

void ZVAroundShopViewController::viewDidLayoutSubviews() {
    ZVBaseViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    // Checks the members instead of calling the getters, so a layout pass that comes before
    // configSubViews creates nothing.
    if (shopMapView_) {
        shopMapView_->setFrame({0, kBarHeight, bounds.size.width, std::max(0.0, bounds.size.height - kBarHeight)});
    }
    if (topView_) topView_->setFrame({0, 0, bounds.size.width, kBarHeight});
    // The member menu covers the whole view while it is open and lays itself out then.
    if (userMenu_ && !userMenu_->menuBgView()) {
        // On a view 400 wide the closed menu starts at x 268 and is 132 wide.
        userMenu_->setFrame({bounds.size.width * 0.67, 0, bounds.size.width * 0.33, kBarHeight});
    }
}

void ZVAroundShopViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    ZVAnalytics::beginPage(kPageName);
    if (currentPageHandler_) currentPageHandler_(kPageName);
    isout_ = false;
    // The first map report after the screen appears sends no request.
    isIgnore_ = true;
    // isFirst_ turns true with the first lookup, so the user's position is looked up once and
    // later appearances start no new lookup.
    if (!isFirst_) {
        shopMapView()->reverseGeoCode({param()->userLatitude(), param()->userLongitude()});
        isFirst_ = true;
    }
}

void ZVAroundShopViewController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    ZVAnalytics::endPage(kPageName);
    isout_ = true;
}

// Parts.

const std::shared_ptr<ZVShopMapView>& ZVAroundShopViewController::shopMapView() {
    if (shopMapView_) return shopMapView_;
    shopMapView_ = ZVShopMapView::init();
    const auto self = std::static_pointer_cast<ZVAroundShopViewController>(shared_from_this());
    shopMapView_->setDelegate(std::static_pointer_cast<ZVShopMapViewDelegate>(self));
    // The screen owns the map view, which is handed these handlers. If they held the screen
    // strongly and the map kept them, the two would keep each other alive.
    const std::weak_ptr<ZVAroundShopViewController> weak = self;
    shopMapView_->setOwnPlaceData([weak] {
        if (const auto screen = weak.lock()) screen->ownPlaceData();
    });
    shopMapView_->setGetUserCity([weak](const std::string& cityName) {
        if (const auto screen = weak.lock()) screen->getUserCity(cityName);
    });
    view()->addSubview(shopMapView_);
    return shopMapView_;
}

const std::shared_ptr<ZVTopBarView>& ZVAroundShopViewController::topView() {
    if (topView_) return topView_;
    topView_ = ZVTopBarView::init();
    const auto self = std::static_pointer_cast<ZVAroundShopViewController>(shared_from_this());
    topView_->setDelegate(std::static_pointer_cast<ZVTopBarViewDelegate>(self));
    topView_->setHideDate(true);
    topView_->setTopBarAlignment(3);
    topView_->setCityDepth(0);
    topView_->setCateDepth(1);
    topView_->setIsAround(true);
    view()->addSubview(topView_);
    return topView_;
}

const std::shared_ptr<ZVUserMenu>& ZVAroundShopViewController::userMenu() {
    if (userMenu_) return userMenu_;
    userMenu_ = ZVUserMenu::init();
    const auto self = std::static_pointer_cast<ZVAroundShopViewController>(shared_from_this());
    userMenu_->setDelegate(std::static_pointer_cast<ZVUserMenuDelegate>(self));
    // topView() builds the bar if it does not exist yet, so the bar is in the view before the menu
    // is added over it.
    userMenu_->setTopView(topView());
    view()->addSubview(userMenu_);
    return userMenu_;
}

// Requests.

void ZVAroundShopViewController::requestData() {
    // The indicator stays until the outcome of the latest request hides it; the outcome of a
    // replaced request leaves it showing.
    loadingIndicator().showAddenToView(*view(), true);
    getServerData();
}

void ZVAroundShopViewController::requestDataWithCurrentCoordnate(kit::Coordinate2D coordinate) {
    if (!isIgnore_) {
        // The point is set for this one request: requestParameters reads it before requestData
        // returns, so clearing it afterwards leaves mapCenterCoord empty in requests from other
        // triggers. %g keeps six significant digits, so 39.908823 and 116.39747 go out as
        // "39.9088,116.397".
        latLon_ = kit::format("%g,%g", coordinate.latitude, coordinate.longitude);
        requestData();
        latLon_.clear();
    }
    // A skipped report uses up the flag, so the next one loads.
    isIgnore_ = false;
}

kit::Json ZVAroundShopViewController::requestParameters() const {
    return kit::Json{{"mapCenterCoord", latLon_},
                     {"userType", kit::format("%d", userType_)},
                     {"isOwnPlace", kit::format("%d", isOwnPlace_ ? 1 : 0)},
                     {"range", kit::format("%d", range_)}};
}

void ZVAroundShopViewController::getServerData() {
    // The number is raised before sending and travels with both handlers, which lets handleReply
    // and handleFailure recognise a request that a later one has replaced.
    const std::uint64_t request = ++requestNumber_;
    const std::weak_ptr<ZVAroundShopViewController> weak =
        std::static_pointer_cast<ZVAroundShopViewController>(shared_from_this());
    RequestMaker::getAroundShopDataGlobalParam(
        *param(), requestParameters(), kit::Json::object(),
        [weak, request](const kit::Json& value) {
            if (const auto screen = weak.lock()) screen->handleReply(request, value);
        },
        [weak, request](const ZVFailure& failure) {
            if (const auto screen = weak.lock()) screen->handleFailure(request, failure);
        });
    // The parameters are already built at this point, so the own-position mark counts for a single
    // request.
    isOwnPlace_ = false;
}

void ZVAroundShopViewController::handleReply(std::uint64_t request, const kit::Json& value) {
    if (request != requestNumber_) return;
    // A reply that is not an object leaves the current shops on the map and just ends the loading;
    // an object without "list" is handed on as a null Json.
    if (value.is_object()) {
        const auto list = value.find("list");
        modelArray_ = ZVShopModel::modelArrayWithJSON(list != value.end() ? *list : kit::Json());
        refreshShopsData();
    }
    loadingIndicator().hide();
}

void ZVAroundShopViewController::handleFailure(std::uint64_t request, const ZVFailure& failure) {
    if (request != requestNumber_) return;
    // A failure empties the map, so shops of the previous filter do not remain under the new one.
    modelArray_.clear();
    refreshShopsData();
    loadingIndicator().hide();
    ZVFailureIndicator::showAddedToView(*view(), failure);
}

void ZVAroundShopViewController::refreshShopsData() { shopMapView()->setModelArray(modelArray_); }

// Map.

std::shared_ptr<ZVCityModel> ZVAroundShopViewController::cityNamed(const std::string& cityName) const {
    const auto state = ZVParamModel::sharedParamModel();
    // The name has to match exactly and the first match wins; null entries are passed over.
    for (const auto& city : state->cityModels()) {
        if (city && city->cityname == cityName) return city;
    }
    return nullptr;
}

void ZVAroundShopViewController::reverseGeoCodeResult(const std::string& cityName) {
    const auto match = cityNamed(cityName);
    if (!match) return;
    // The first name that matches, here or in getUserCity, fixes the user's city. A name without a
    // match leaves it null, so a later one can still set it.
    if (!currentCity_) currentCity_ = match;
    param()->cityPathModelsAddObject(0, match);
    requestData();
}

void ZVAroundShopViewController::getUserCity(const std::string& cityName) {
    if (!currentCity_) currentCity_ = cityNamed(cityName);
}

void ZVAroundShopViewController::ownPlaceData() {
    // No request is sent from here directly: the mark waits for the next one that goes out. With a
    // known city the next map report is skipped; without one the selected city stays and the
    // failure is shown.
    isOwnPlace_ = true;
    if (currentCity_) {
        param()->setCity(currentCity_);
        param()->cityPathModelsAddObject(currentCity_->depth, currentCity_);
        isIgnore_ = true;
    } else {
        ZVFailureIndicator::showAddedToView(*view(), ZVFailure(std::string("当前城市获取失败")));
    }
}

void ZVAroundShopViewController::centerOnSelectedCity() {
    const auto city = param()->city();
    if (!city) return;
    const kit::Coordinate2D centre{city->lat, city->lon};
    shopMapView()->map()->setCenterCoord(centre);
    shopMapView()->mapView().setCenterCoordinate(centre, true);
}

// Filter bar.

void ZVAroundShopViewController::topBarViewTitleClick() { shopMapView()->clearShopView(); }

void ZVAroundShopViewController::topBarViewTitleFilter() {
    shopMapView()->clearShopView();
    if (const auto city = param()->city()) shopMapView()->setLastCoordnate({city->lat, city->lon});
    // While the screen is away, each filter change loads. On screen it loads only if shouldRsq_ is
    // set, initially or by topBarViewDidSelectedLastitem, and this uses the flag up. isIgnore_
    // then keeps a map report after the recentring from sending a second request; the first branch
    // need not set it, because viewWillAppear does.
    if (isout_) {
        centerOnSelectedCity();
        requestData();
    } else if (shouldRsq_) {
        centerOnSelectedCity();
        requestData();
        isIgnore_ = true;
        shouldRsq_ = false;
    }
}

// Member filter.

void ZVAroundShopViewController::didShowUserTypeMenu() {
    shopMapView()->clearShopView();
    topView()->hiddenMenu();
    const auto& buttons = topView()->btnArray();
    if (buttons.size() > 1) topView()->btnClick(*buttons[1]);
}

void ZVAroundShopViewController::didSelectedUserType(int userType) {
    // Has to be stored before requestData, which reads it for the "userType" parameter.
    userType_ = userType;
    shopMapView()->setUserType(userType);
    centerOnSelectedCity();
    requestData();
}
