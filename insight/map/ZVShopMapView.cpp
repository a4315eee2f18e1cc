/*
 * Runs the shared map for one screen: shops come in through setModelArray, are clustered and
 * become pins, and a tapped pin raises the sheet with its shops. Map moves are measured in screen
 * points against two stored places, the centre kept in ZVMap and the centre of the last load, and
 * the delegate is asked for shops when a limit is passed. Location answers reset the centre and
 * ask for a load. Moves made for the sheet set ignoreOffset_ first, so that the region callback
 * does not take them for a user's pan.
 */
#include "insight/map/ZVShopMapView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "insight/map/ZVMap.h"
#include "insight/map/ZVPinAnnotationView.h"
#include "insight/map/ZVPointAnnotation.h"
#include "insight/map/ZVShopView.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/map/ClusterManager.h"
#include "platform/map/MapView.h"
#include "platform/services/LocationAuthorization.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <cstdlib>

ZVShopMapView::RegionChange ZVShopMapView::regionChangeDecision(double centerDistance, double mapWidth,
                                                                double lastDistance, double newZoom, double oldZoom) {
    RegionChange change;
    // Both sides are cut to whole points: with a width of 375 the limit is 187, so 187.9 does not
    // geocode and 188 does.
    change.regeocode = std::trunc(centerDistance) > std::trunc(mapWidth / 2);
    change.range = getMapDataRangeWithZoomLevel(static_cast<int>(std::trunc(newZoom)));
    // A distance above 10000 points counts as no move, which leaves the decision to the zoom check
    // below.
    const double distance = lastDistance > 10000 ? 0 : lastDistance;
    const double threshold = newZoom > 14 ? 200 : 80;
    // The distance is checked first. At zoom 15 a pan of 200 points loads with the range and the
    // reference zoom left alone, even if the zoom changed too. A pan of 50 points with a zoom from
    // 15 to 15.6 takes the second branch and renews both.
    if (distance >= threshold) {
        change.load = true;
    } else if (std::fabs(newZoom - oldZoom) > 0.5) {
        change.changeRange = true;
        change.load = true;
        change.storeZoom = true;
    }
    return change;
}

int ZVShopMapView::getMapDataRangeWithZoomLevel(int zoom) {
    // Closer zooms give smaller codes. Levels outside 13 to 18, such as 12 or 19, give -1, which
    // mapViewRegionDidChange hands to the delegate like the other codes.
    switch (zoom) {
    case 13: return 7;
    case 14:
    case 15: return 5;
    case 16: return 3;
    case 17: return 2;
    case 18: return 1;
    default: return -1;
    }
}

std::string ZVShopMapView::cityNameWithoutSuffix(const std::string& name) {
    if (name.empty()) return name;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the last character, so
    // that a character is not cut in half. For "北京市", nine bytes, end goes from 8 to 6 and "北京"
    // remains. A name of one character becomes empty.
    std::size_t end = name.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::shared_ptr<ZVShopMapView> ZVShopMapView::init() {
    auto view = std::make_shared<ZVShopMapView>();
    // The map has to be taken over first, because locating goes through map_. The button comes
    // after the map view so that it lies above it.
    view->takeOverMap();
    view->startLocating();
    view->lastCoordnate_ = {view->param()->userLatitude(), view->param()->userLongitude()};
    view->myPosiButton();
    return view;
}

ZVShopMapView::~ZVShopMapView() = default;

void ZVShopMapView::takeOverMap() {
    map_ = ZVMap::sharedMap();
    const auto self = std::static_pointer_cast<ZVShopMapView>(shared_from_this());
    const auto mapView = map_->mapView();
    // The map, the location service and the geocoder are shared and are pointed at this view here,
    // so a view that does this later takes their callbacks over.
    mapView->setDelegate(std::static_pointer_cast<kit::MapViewDelegate>(self));
    map_->locatService()->setDelegate(std::static_pointer_cast<kit::LocationServiceDelegate>(self));
    map_->codeSearch()->setDelegate(std::static_pointer_cast<kit::ReverseGeocoderDelegate>(self));
    addSubview(mapView);
}

void ZVShopMapView::startLocating() {
    // Set before the service starts, so that an answer arriving during the call already finds the
    // request noted.
    fixAsked_ = true;
    map_->locatService()->startUserLocationService();
}

kit::MapView& ZVShopMapView::mapView() const { return *map_->mapView(); }

void ZVShopMapView::layoutSubviews() {
    ZVBaseView::layoutSubviews();
    const kit::Size size = bounds().size;
    mapView().setFrame(bounds());
    // The order stays as the subviews came (the map, the locate button, the sheet): reordering here
    // would ask for another layout pass every frame.
    myPosiButton()->setFrame({15, size.height - 25 - kLocateButtonSize, kLocateButtonSize, kLocateButtonSize});
}

const std::shared_ptr<kit::Button>& ZVShopMapView::myPosiButton() {
    if (myPosi_) return myPosi_;
    myPosi_ = std::make_shared<kit::Button>();
    myPosi_->setTag(kLocateButtonTag);
    myPosi_->setBackgroundImage(kit::Image::named("around_coor"), kit::ControlState::Normal);
    // The button belongs to this view, so a strong reference in its action would keep both alive
    // in a cycle.
    const std::weak_ptr<ZVShopMapView> weak = std::static_pointer_cast<ZVShopMapView>(shared_from_this());
    myPosi_->addTarget(
        [weak](kit::Control&) {
            if (const auto view = weak.lock()) view->myPosi();
        },
        kit::ControlEvents::TouchUpInside);
    addSubview(myPosi_);
    return myPosi_;
}

const std::shared_ptr<ZVShopView>& ZVShopMapView::shopView() {
    if (shopView_) return shopView_;
    const kit::Size size = bounds().size;
    // Starts just below the visible area. The size is taken from the bounds at the first call and
    // layoutSubviews leaves the sheet alone, so the view needs its size before this runs;
    // setUserType also leads here.
    shopView_ = ZVShopView::init({0, size.height, size.width, size.height});
    shopView_->setDelegate(std::static_pointer_cast<ZVShopViewDelegate>(
        std::static_pointer_cast<ZVShopMapView>(shared_from_this())));
    shopView_->setUserType(userType_);
    addSubview(shopView_);
    return shopView_;
}

// Shops and pins.

void ZVShopMapView::setModelArray(ZVShopModel::List models) {
    modelArray_ = std::move(models);
    items_.clear();
    std::vector<kit::Coordinate2D> coordinates;
    for (const auto& shop : modelArray_) {
        // Null shops are left out of both lists, which keeps their indexes equal. For A, null, B
        // the item 1 is B, although B has index 2 in modelArray_.
        if (!shop) continue;
        const kit::Coordinate2D coordinate{shop->latitude, shop->longitude};
        items_.push_back({coordinate, shop});
        coordinates.push_back(coordinate);
    }
    map_->clusterManager()->setItems(std::move(coordinates));
    updateClusters();
}

// Turns the clusters at the current zoom into annotations, using the cluster's indexes to find the
// shops in items_. The new pins are added after refreshMapView, which would otherwise remove them
// again.
void ZVShopMapView::updateClusters() {
    std::vector<std::shared_ptr<kit::MapAnnotation>> annotations;
    for (const auto& cluster : map_->clusterManager()->clusters(mapView().zoomLevel())) {
        auto annotation = std::make_shared<ZVPointAnnotation>(cluster.coordinate);
        annotation->size = cluster.size;
        std::vector<ZVShopCluster> items;
        for (const std::size_t index : cluster.items) {
            if (index < items_.size()) items.push_back(items_[index]);
        }
        annotation->setClusterItems(std::move(items));
        annotations.push_back(std::move(annotation));
    }
    refreshMapView();
    mapView().addAnnotations(annotations);
}

void ZVShopMapView::refreshMapView() {
    // The remembered pin goes away with the annotations, so it is forgotten here; the next
    // selection would otherwise put an image back on a pin no longer on the map.
    lastAnnotationView_.reset();
    lastAnnotationViewImage_.reset();
    mapView().removeAllAnnotations();
    mapView().addAnnotation(std::make_shared<kit::MapAnnotation>(map_->userCoord(), kOwnPositionTitle));
}

std::shared_ptr<kit::PinAnnotationView> ZVShopMapView::mapViewViewForAnnotation(
    kit::MapView&, const std::shared_ptr<kit::MapAnnotation>& annotation) {
    auto view = std::make_shared<ZVPinAnnotationView>(annotation, ZVPinAnnotationView::kReuseIdentifier);
    view->setCanShowCallout(false);
    view->setAnimatesDrop(false);
    // Shop pins are told apart from the user's own position by the annotation's type. The own
    // position gets the callout that shows its title; a shop pin raises the sheet instead.
    if (const auto cluster = std::dynamic_pointer_cast<ZVPointAnnotation>(annotation)) {
        view->setSize(cluster->size);
        view->setModel(cluster->model());
        view->setDraggable(true);
    } else {
        view->kit::PinAnnotationView::setImage(kit::Image::named("around_user"));
        view->setCanShowCallout(true);
    }
    return view;
}

void ZVShopMapView::setUserType(int userType) {
    userType_ = userType;
    shopView()->setUserType(userType);
}

// Map moves.

double ZVShopMapView::getDistance(kit::Coordinate2D from, kit::Coordinate2D to) const {
    const kit::MapView& view = mapView();
    const kit::Point a = view.convertCoordinateToPoint(from, &view);
    const kit::Point b = view.convertCoordinateToPoint(to, &view);
    return std::hypot(a.x - b.x, a.y - b.y);
}

void ZVShopMapView::mapViewRegionDidChange(kit::MapView& view, bool) {
    // Swallows one callback, the one that follows a move made for the sheet.
    if (ignoreOffset_) {
        ignoreOffset_ = false;
        return;
    }
    const kit::Coordinate2D center = view.centerCoordinate();
    const double newZoom = view.zoomLevel();
    // Decided before the centre is stored below, since the distance is measured from the old one.
    // The references change only on a geocode or a load, so short pans add up: at zoom 13, two
    // pans of 60 points in one direction load on the second, at 120.
    const RegionChange change = regionChangeDecision(getDistance(map_->centerCoord(), center), view.bounds().size.width,
                                                     getDistance(lastCoordnate_, center), newZoom, map_->zoomLevel());
    if (change.regeocode) {
        map_->setCenterCoord(center);
        reverseGeoCode(center);
    }
    if (!change.load) return;
    const auto owner = delegate();
    // The range goes out before the request, so that the delegate has it when it is asked to load.
    if (change.changeRange && owner) owner->changeShopsRange(change.range);
    if (owner) owner->requestDataWithCurrentCoordnate(center);
    lastCoordnate_ = center;
    if (change.storeZoom) map_->setZoomLevel(static_cast<float>(newZoom));
}

void ZVShopMapView::mapViewDidSelectAnnotationView(kit::MapView& view, kit::PinAnnotationView& pin) {
    const auto cluster = std::dynamic_pointer_cast<ZVPointAnnotation>(pin.annotation());
    if (!cluster) return;
    ignoreOffset_ = true;
    const kit::Size size = view.bounds().size;
    // The latitude between the middle of the map and the point a third from the top. With north up
    // it is negative: 30.00 in the middle and 30.02 at the third give -0.02, so a pin at 30.01
    // centres the map on 29.99 and itself appears at the third, above the sheet's lower half.
    offsetLongitude_ = view.convertPointToCoordinate({size.width / 2, size.height / 2}, &view).latitude -
                       view.convertPointToCoordinate({size.width / 2, size.height / 3}, &view).latitude;
    const kit::Coordinate2D at = cluster->coordinate();
    view.setCenterCoordinate({at.latitude + offsetLongitude_, at.longitude}, true);

    // The previous pin gets its image back before the new one's is remembered. When the same pin
    // is tapped twice, this makes the saved image the normal one and not the selected one.
    if (lastAnnotationView_) lastAnnotationView_->kit::PinAnnotationView::setImage(lastAnnotationViewImage_);
    const auto selected = std::dynamic_pointer_cast<ZVPinAnnotationView>(pin.shared_from_this());
    if (selected) {
        lastAnnotationViewImage_ = selected->image();
        const auto& first = cluster->model();
        const auto name = first ? ZVPinAnnotationView::pinImageName(first->userType, cluster->size, true) : std::nullopt;
        selected->setImage(name ? kit::Image::named(*name) : nullptr);
        lastAnnotationView_ = selected;
    }

    const auto sheet = shopView();
    bringSubviewToFront(sheet.get());
    kit::View::animateWithDuration(ZVShopView::kSlideDuration, [sheet] {
        kit::Rect frame = sheet->frame();
        frame.origin.y = 0;
        sheet->setFrame(frame);
    });
    isShowShopView_ = true;
    sheet->setShopModels(cluster->modelArray());
}

// Does nothing unless the sheet is up. The flag is cleared later, in dismissFromSuperView, once
// the slide has ended.
void ZVShopMapView::clearShopView() {
    if (isShowShopView_ && shopView_) shopView_->dismiss();
}

void ZVShopMapView::dismissFromSuperView(ZVShopView&) {
    // Undoes the shift made for the tapped pin by returning to the centre stored in ZVMap, which
    // the selection left unchanged. The callback of this move is ignored as well.
    ignoreOffset_ = true;
    mapView().setCenterCoordinate(map_->centerCoord(), true);
    isShowShopView_ = false;
}

// Geocoding.

void ZVShopMapView::reverseGeoCode(kit::Coordinate2D coordinate) { map_->codeSearch()->reverseGeoCode(coordinate); }

void ZVShopMapView::onGetReverseGeoCodeResult(kit::ReverseGeocoder&, const kit::ReverseGeoCodeResult& result,
                                              int error) {
    // An error or an answer without places is dropped silently; a message appears only when places
    // came but no city name could be found.
    if (error != kit::ReverseGeocoder::kNoError || result.poiList.empty()) return;
    std::string city = result.poiList.front().city;
    if (city.empty()) city = result.addressDetail.city;
    if (city.empty()) {
        ZVFailureIndicator::showAddedToView(*this, ZVFailure(std::string("反地理编码失败")));
        return;
    }
    const std::string name = cityNameWithoutSuffix(city);
    const auto parts = kit::split(param()->cityFullName().value_or(""), ",");
    const std::string selected = parts.empty() ? std::string() : parts.front();
    // The part of cityFullName before the first comma is compared as a prefix. With "北京" selected,
    // "北京市" is cut to "北京" and goes to getUserCity_ if more than one shop is shown. With fewer
    // shops, another city or no selection, the delegate gets the name.
    if (!selected.empty() && name.starts_with(selected) && modelArray_.size() > 1) {
        if (getUserCity_) getUserCity_(name);
    } else if (const auto owner = delegate()) {
        owner->reverseGeoCodeResult(name);
    }
}

// Location.

void ZVShopMapView::myPostionData() {
    if (ownPlaceData_) ownPlaceData_();
}

void ZVShopMapView::myPosi() {
    ZVAnalytics::doEvent("btn_click_nearbyBusiness_findMyself");
    // Only switched-off services or a denied permission stop here with a message; other states,
    // such as a permission not yet decided, go on to the service.
    if (kit::LocationAuthorization::locationServicesEnabled() &&
        kit::LocationAuthorization::authorizationStatus() != kit::LocationAuthorization::Status::Denied) {
        myPosi_->setBackgroundImage(kit::Image::named("around_coor"), kit::ControlState::Normal);
        myPostionData();
        startLocating();
        mapView().setShowsUserLocation(true);
        mapView().setZoomLevel(ZVMap::kInitialZoomLevel);
        return;
    }
    if (const auto host = superview()) {
        ZVFailureIndicator::showAddedToView(*host, ZVFailure(std::string("请开启定位权限")));
    }
}

bool ZVShopMapView::finishAnalyticsWait() {
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(ZVMap::kIsLocatingKey)) return true;
    // The flag is cleared and saved before the notification goes out, so that an observer reading
    // it finds the wait over.
    defaults.setBool(false, ZVMap::kIsLocatingKey);
    defaults.synchronize();
    kit::Runtime::current().notificationCenter().post(ZVMap::kFinishLocateNotification);
    // The analytics recorder had the service started; a fix this view asked for is still used.
    return fixAsked_;
}

void ZVShopMapView::locationServiceDidUpdate(kit::LocationService& service, const kit::UserLocation& location) {
    // One fix is enough, so the service stops at once. The user's position is stored even when the
    // fix was meant for the recorder alone; in that case the map stays where it is.
    service.stopUserLocationService();
    map_->setUserCoord(location.coordinate);
    mapView().setUserLocation(location.coordinate);
    if (!finishAnalyticsWait()) return;
    fixAsked_ = false;
    moveToLocated(location.coordinate);
}

void ZVShopMapView::locationServiceDidFail(kit::LocationService&, const kit::LocationError&) {
    if (!finishAnalyticsWait()) return;
    fixAsked_ = false;
    const auto user = param()->user();
    // Without a fix the coordinates saved with the user stand in. A missing user or text that is
    // not a number gives 0, so the map may go to 0, 0.
    const kit::Coordinate2D own{user ? std::strtod(user->latitude.c_str(), nullptr) : 0,
                                user ? std::strtod(user->longtitude.c_str(), nullptr) : 0};
    map_->setUserCoord(own);
    moveToLocated(own);
}

void ZVShopMapView::moveToLocated(kit::Coordinate2D coordinate) {
    // Stored before the map moves, so the region callback finds hardly any distance to it and does
    // not geocode for this move. The user's position must be set by now, because refreshMapView
    // draws its pin from it; the shop pins stay away until setModelArray runs again.
    map_->setCenterCoord(coordinate);
    mapView().setCenterCoordinate(map_->centerCoord(), true);
    refreshMapView();
    if (const auto owner = delegate()) owner->requestData();
}
