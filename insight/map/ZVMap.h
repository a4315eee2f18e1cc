#pragma once

#include "foundation/state/ZVMapLink.h"
#include "insight/map/ZVMapDelegate.h"
#include "platform/services/LocationService.h"
#include "platform/map/ClusterManager.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/OfflineMap.h"
#include "platform/map/ReverseGeocoder.h"

#include <memory>
#include <mutex>
#include <string>

class ZVParamModel;

// The one map-and-location component of the process: its location service and offline city maps,
// and the user's last coordinate, which every fix also writes into ZVParamModel.
//
// Location handlers, on the main thread: a fix is logged, stops the service and is stored; a
// failure is logged and stores 0, 0, leaving the service running. Then, if the user default
// "isLocating" is set, it is cleared, the defaults are synchronised and "finishLocate" is posted;
// then, only while nobody is signed in, the delegate hears the stored coordinate.
//
// Main thread only, except sharedMap and locatService, which any thread may call; starting the
// location service from another thread hands the start to the main thread.
class ZVMap final : public ZVMapLink,
                    public kit::LocationServiceDelegate,
                    public kit::OfflineMapDelegate,
                    public kit::MapViewDelegate,
                    public kit::ReverseGeocoderDelegate,
                    public std::enable_shared_from_this<ZVMap> {
public:
    static constexpr const char* kIsLocatingKey = "isLocating";
    static constexpr const char* kFinishLocateNotification = "finishLocate";
    static constexpr float kInitialZoomLevel = 14;
    static constexpr float kMinZoomLevel = 13;
    static constexpr float kMaxZoomLevel = 18;

    // The shared instance, made on first use (from any thread, once), on the current runtime.
    static std::shared_ptr<ZVMap> sharedMap();
    // Drops the shared instance; it must go before the runtime it was made on.
    static void resetSharedMapForTests();

    ZVMap(const ZVMap&) = delete;
    ZVMap& operator=(const ZVMap&) = delete;

    // The shared ZVParamModel, taken on first use.
    std::shared_ptr<ZVParamModel> param();

    // Held weakly; replaces any earlier delegate.
    void setDelegate(std::weak_ptr<ZVMapDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ZVMapDelegate> delegate() const { return delegate_.lock(); }

    // The one map view of the process, made on first use with this component as its delegate:
    // zoom 14 within 13..18, the scale bar at (25, 100), north up and flat, reading tiles from
    // the installed offline maps before the network. Not placed in any window here.
    std::shared_ptr<kit::MapView> mapView();
    // Made on first use with this component as its delegate.
    std::shared_ptr<kit::OfflineMap> offlineMap();
    // Uses `offline` (a manager on a scripted tile server) instead of making one.
    void setOfflineMapForTests(std::shared_ptr<kit::OfflineMap> offline);
    // The reverse geocoder, made on first use with this component as its delegate.
    std::shared_ptr<kit::ReverseGeocoder> codeSearch();
    // The point-clustering manager, made on first use.
    std::shared_ptr<kit::ClusterManager> clusterManager();
    // The location service, made on first use with this component as its delegate.
    std::shared_ptr<kit::LocationService> locatService() override;
    // Drops the current location service, makes a new one and starts it.
    void startLocationService();

    // Stores the coordinate and copies it into ZVParamModel's userLatitude and userLongitude.
    void setUserCoord(kit::Coordinate2D coordinate);
    kit::Coordinate2D userCoord() const { return userCoord_; }
    kit::Coordinate2D centerCoord() const { return centerCoord_; }
    void setCenterCoord(kit::Coordinate2D coordinate) { centerCoord_ = coordinate; }
    float zoomLevel() const { return zoomLevel_; }
    void setZoomLevel(float zoomLevel) { zoomLevel_ = zoomLevel; }

    // Starts the offline download of the first city of that name, unless its map is downloading
    // (status 1) or downloaded (status 4); an unknown name does nothing.
    void downloadCityMap(const std::string& cityName) override;
    // Writes the city's name and download ratio to the console.
    void changeUpdateState(int cityID);

    void locationServiceDidUpdate(kit::LocationService& service, const kit::UserLocation& location) override;
    void locationServiceDidFail(kit::LocationService& service, const kit::LocationError& error) override;
    void offlineMapStateChanged(int type, int state) override;

private:
    ZVMap() = default;

    // The steps after a fix or a failure has been stored.
    void finishLocating();

    std::shared_ptr<ZVParamModel> param_;
    std::weak_ptr<ZVMapDelegate> delegate_;
    std::shared_ptr<kit::OfflineMap> offlineMap_;
    std::shared_ptr<kit::MapView> mapView_;
    std::shared_ptr<kit::ReverseGeocoder> codeSearch_;
    std::shared_ptr<kit::ClusterManager> clusterManager_;

    std::mutex serviceMutex_;  // guards locatService_, which other threads reach
    std::shared_ptr<kit::LocationService> locatService_;

    kit::Coordinate2D centerCoord_;
    kit::Coordinate2D userCoord_;
    float zoomLevel_ = kInitialZoomLevel;
};
