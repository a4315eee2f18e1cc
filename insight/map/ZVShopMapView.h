#pragma once

#include "foundation/state/ZVShopModel.h"
#include "foundation/ui/ZVBaseView.h"
#include "insight/map/ZVShopCluster.h"
#include "insight/map/ZVShopMapViewDelegate.h"
#include "insight/map/ZVShopViewDelegate.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/ReverseGeocoder.h"
#include "platform/services/LocationServiceDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class MapView;
}  // namespace kit
class ZVMap;
class ZVPinAnnotationView;
class ZVShopView;

// The map of the shops-around screen. It takes over the one map view of ZVMap, its location
// service and its reverse geocoder, shows the user's position and the screen's shops as clustered
// pins, decides after every move of the map whether the screen should load the shops around the
// new centre, re-geocodes the centre after a long move, and raises the shop sheet on a tapped pin.
// Main thread only.
class ZVShopMapView : public ZVBaseView,
                      public kit::MapViewDelegate,
                      public kit::ReverseGeocoderDelegate,
                      public kit::LocationServiceDelegate,
                      public ZVShopViewDelegate {
public:
    static constexpr double kLocateButtonSize = 40;
    static constexpr long kLocateButtonTag = 702;
    static constexpr const char* kOwnPositionTitle = "当前位置";

    // What one settled change of the visible region asks for.
    struct RegionChange {
        bool regeocode = false;     // the centre moved more than half the map's width
        bool load = false;          // load the shops around the new centre
        bool changeRange = false;   // with a new range code first (a zoom step)
        bool storeZoom = false;     // the new zoom becomes the reference
        int range = -1;
    };
    // centerDistance: points from ZVMap's centre to the map's; lastDistance: points from the last
    // load's centre to the map's.
    static RegionChange regionChangeDecision(double centerDistance, double mapWidth, double lastDistance,
                                             double newZoom, double oldZoom);
    // The range code of a whole zoom level.
    static int getMapDataRangeWithZoomLevel(int zoom);
    // A geocoded city name without its last character.
    static std::string cityNameWithoutSuffix(const std::string& name);

    static std::shared_ptr<ZVShopMapView> init();
    ~ZVShopMapView() override;

    std::shared_ptr<ZVShopMapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVShopMapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setOwnPlaceData(std::function<void()> block) { ownPlaceData_ = std::move(block); }
    void setGetUserCity(std::function<void(const std::string&)> block) { getUserCity_ = std::move(block); }

    const std::shared_ptr<ZVMap>& map() const { return map_; }
    kit::MapView& mapView() const;
    const ZVShopModel::List& modelArray() const { return modelArray_; }
    // Clusters the shops anew at the map's zoom level.
    void setModelArray(ZVShopModel::List models);
    int userType() const { return userType_; }
    void setUserType(int userType);
    kit::Coordinate2D lastCoordnate() const { return lastCoordnate_; }
    void setLastCoordnate(kit::Coordinate2D coordinate) { lastCoordnate_ = coordinate; }
    void reverseGeoCode(kit::Coordinate2D coordinate);
    void clearShopView();
    void myPostionData();
    // The locate button's action.
    void myPosi();

    const std::shared_ptr<kit::Button>& myPosiButton();
    const std::shared_ptr<ZVShopView>& shopView();
    bool isShowShopView() const { return isShowShopView_; }
    const std::shared_ptr<ZVPinAnnotationView>& lastAnnotationView() const { return lastAnnotationView_; }

    void layoutSubviews() override;

    void mapViewRegionDidChange(kit::MapView& mapView, bool animated) override;
    std::shared_ptr<kit::PinAnnotationView> mapViewViewForAnnotation(
        kit::MapView& mapView, const std::shared_ptr<kit::MapAnnotation>& annotation) override;
    void mapViewDidSelectAnnotationView(kit::MapView& mapView, kit::PinAnnotationView& view) override;
    void onGetReverseGeoCodeResult(kit::ReverseGeocoder& geocoder, const kit::ReverseGeoCodeResult& result,
                                   int error) override;
    void locationServiceDidUpdate(kit::LocationService& service, const kit::UserLocation& location) override;
    void locationServiceDidFail(kit::LocationService& service, const kit::LocationError& error) override;
    void dismissFromSuperView(ZVShopView& sheet) override;

private:
    void takeOverMap();
    void startLocating();
    void updateClusters();
    void refreshMapView();
    double getDistance(kit::Coordinate2D from, kit::Coordinate2D to) const;
    // Clears a pending analytics wait; true when the fix is to be used here as well.
    bool finishAnalyticsWait();
    void moveToLocated(kit::Coordinate2D coordinate);

    std::weak_ptr<ZVShopMapViewDelegate> delegate_;
    std::shared_ptr<ZVMap> map_;
    ZVShopModel::List modelArray_;
    std::vector<ZVShopCluster> items_;
    std::function<void()> ownPlaceData_;
    std::function<void(const std::string&)> getUserCity_;
    int userType_ = 0;
    kit::Coordinate2D lastCoordnate_;
    std::shared_ptr<kit::Button> myPosi_;
    double offsetLongitude_ = 0;
    std::shared_ptr<ZVPinAnnotationView> lastAnnotationView_;
    kit::ImagePtr lastAnnotationViewImage_;
    std::shared_ptr<ZVShopView> shopView_;
    bool ignoreOffset_ = false;
    bool isShowShopView_ = false;
    bool fixAsked_ = false;  // this view started the location service and awaits its answer
};
