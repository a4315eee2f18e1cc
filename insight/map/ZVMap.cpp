/*
 * Builds the map, offline, geocoding, clustering and location objects when first asked for and
 * keeps them for reuse, naming itself as delegate of those that report back. A location result
 * passes through setUserCoord, which stores it here and in the parameter model, and then through
 * finishLocating, which tells the listeners; storing comes first so that they find the new
 * position. Delegates and callbacks get weak pointers, which need the component to be owned by a
 * shared_ptr already, as sharedMap arranges.
 */
#include "insight/map/ZVMap.h"

#include "foundation/state/ZVParamModel.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

namespace {

// Keeps the pointer beside the mutex that guards it, so creating, reading and resetting the
// instance take the same lock.
struct SharedInstance {
    std::mutex mutex;
    std::shared_ptr<ZVMap> map;
};

// A local static is constructed once even when several threads make the first call, so the mutex
// itself needs no further protection.
SharedInstance& sharedInstance() {
    static SharedInstance instance;
    return instance;
}

}  // namespace

std::shared_ptr<ZVMap> ZVMap::sharedMap() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    // std::make_shared cannot reach the private constructor, hence the plain new. Handing the
    // object to a shared_ptr also sets up weak_from_this, which the getters below use.
    if (!shared.map) shared.map = std::shared_ptr<ZVMap>(new ZVMap());
    return shared.map;
}

// Gives up just this reference: a caller still holding the old component keeps it alive, while the
// next sharedMap call makes a separate one.
void ZVMap::resetSharedMapForTests() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    shared.map.reset();
}

std::shared_ptr<ZVParamModel> ZVMap::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}

std::shared_ptr<kit::OfflineMap> ZVMap::offlineMap() {
    if (!offlineMap_) {
        offlineMap_ = kit::OfflineMap::create();
        offlineMap_->setDelegate(weak_from_this());
    }
    return offlineMap_;
}

void ZVMap::setOfflineMapForTests(std::shared_ptr<kit::OfflineMap> offline) {
    offlineMap_ = std::move(offline);
    // Null is accepted and makes the next offlineMap call create a manager of its own.
    if (offlineMap_) offlineMap_->setDelegate(weak_from_this());
}

std::shared_ptr<kit::MapView> ZVMap::mapView() {
    if (!mapView_) {
        mapView_ = std::make_shared<kit::MapView>(kit::Rect());
        mapView_->setDelegate(weak_from_this());
        mapView_->setMinZoomLevel(kMinZoomLevel);
        mapView_->setMaxZoomLevel(kMaxZoomLevel);
        mapView_->setZoomLevel(kInitialZoomLevel);
        mapView_->setShowsScale(true);
        mapView_->setScaleBarOrigin({25, 100});
        mapView_->setRotateEnabled(false);
        mapView_->setOverlookingEnabled(false);
        // The component owns the view and the view owns this callback, so a strong capture would
        // form a cycle and neither would be freed. Once the component is gone the callback answers
        // that it has no tile.
        mapView_->setOfflineTiles([weak = std::weak_ptr<ZVMap>(weak_from_this())](kit::TileKey key) {
            const auto self = weak.lock();
            return self ? self->offlineMap()->tileData(key) : std::nullopt;
        });
    }
    return mapView_;
}

std::shared_ptr<kit::ReverseGeocoder> ZVMap::codeSearch() {
    if (!codeSearch_) {
        codeSearch_ = kit::ReverseGeocoder::create();
        codeSearch_->setDelegate(weak_from_this());
    }
    return codeSearch_;
}

std::shared_ptr<kit::ClusterManager> ZVMap::clusterManager() {
    if (!clusterManager_) clusterManager_ = std::make_shared<kit::ClusterManager>();
    return clusterManager_;
}

std::shared_ptr<kit::LocationService> ZVMap::locatService() {
    // The lock spans both the test and the creation, so two threads asking at once get the same
    // service rather than one each.
    std::lock_guard lock(serviceMutex_);
    if (!locatService_) {
        locatService_ = kit::LocationService::create();
        locatService_->setDelegate(weak_from_this());
    }
    return locatService_;
}

void ZVMap::startLocationService() {
    {
        // The inner scope ends the lock before locatService takes it again; std::mutex is not
        // recursive, so holding it across that call would deadlock.
        std::lock_guard lock(serviceMutex_);
        locatService_.reset();
    }
    locatService()->startUserLocationService();
}

void ZVMap::setUserCoord(kit::Coordinate2D coordinate) {
    userCoord_ = coordinate;
    param()->setUserLatitude(coordinate.latitude);
    param()->setUserLongitude(coordinate.longitude);
}

void ZVMap::downloadCityMap(const std::string& cityName) {
    const auto offline = offlineMap();
    const auto records = offline->searchCity(cityName);
    if (records.empty()) return;
    const int cityID = records.front().cityID;
    // A city without an update record, or with a status other than these two, falls through to the
    // start below.
    if (const auto update = offline->getUpdateInfo(cityID)) {
        if (update->status == kit::OfflineMap::kStatusDownloading ||
            update->status == kit::OfflineMap::kStatusFinished) {
            return;
        }
    }
    offline->start(cityID);
}

void ZVMap::changeUpdateState(int cityID) {
    const auto update = offlineMap()->getUpdateInfo(cityID);
    if (!update) return;
    kit::Log::line(kit::format("城市名：%s,下载比例:%d", update->cityName.c_str(), update->ratio));
}

void ZVMap::locationServiceDidUpdate(kit::LocationService&, const kit::UserLocation& location) {
    const auto coordinate = location.coordinate;
    kit::Log::line(kit::format("定位经纬度: lat=%f lnt=%f", coordinate.latitude, coordinate.longitude));
    std::shared_ptr<kit::LocationService> service;
    {
        // The pointer is copied under the lock and the service is stopped after its release, so
        // nothing that the stop sets off can block on this mutex.
        std::lock_guard lock(serviceMutex_);
        service = locatService_;
    }
    if (service) service->stopUserLocationService();
    setUserCoord(coordinate);
    finishLocating();
}

void ZVMap::locationServiceDidFail(kit::LocationService&, const kit::LocationError& error) {
    kit::Log::line("定位失败：" + error.message);
    setUserCoord({0, 0});
    finishLocating();
}

// Clears and saves the flag before posting, so a listener that reads it finds locating finished,
// and one that sets it again for a new round does not have it wiped afterwards.
void ZVMap::finishLocating() {
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kIsLocatingKey)) {
        defaults.setBool(false, kIsLocatingKey);
        defaults.synchronize();
        kit::Runtime::current().notificationCenter().post(kFinishLocateNotification);
    }
    if (param()->isLogin()) return;
    // Locking the weak delegate keeps the receiver alive for the length of the call; with no
    // delegate left, the result stays in userCoord_.
    if (auto target = delegate()) target->userLocationResult(userCoord_);
}

void ZVMap::offlineMapStateChanged(int type, int state) {
    switch (type) {
        case kit::OfflineMap::kStateDownloading:
        case kit::OfflineMap::kStateNewVersion:
            // For these two types the state argument carries the city's ID, which
            // changeUpdateState looks up; the types below just log a line.
            changeUpdateState(state);
            break;
        case kit::OfflineMap::kStatePackagesFound:
            kit::Log::line("检测到的压缩包个数");
            break;
        case kit::OfflineMap::kStateUnpacking:
            kit::Log::line("当前解压的离线包");
            break;
        case kit::OfflineMap::kStateBadPackage:
            kit::Log::line("错误的离线包");
            break;
        case kit::OfflineMap::kStateScanFinished:
            kit::Log::line("扫描完毕");
            break;
        case kit::OfflineMap::kStateNewPackage:
            kit::Log::line("新增离线包");
            break;
        default:
            break;
    }
}
