#pragma once

#include "platform/core/Clock.h"
#include "platform/map/MBTilesFile.h"
#include "platform/map/OfflineMapDelegate.h"
#include "platform/map/TileKey.h"
#include "platform/map/TileLoader.h"
#include "platform/services/LocationTypes.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class OfflineCityDownload;
class RunLoop;

// The map component's offline city maps, over a built-in list of cities. Downloading a city
// fetches every tile of zoom levels 13 to 18 within the configured radius of its centre from the
// tile server into one MBTiles file per city, "<folder>/<city id>.mbtiles". Progress reaches the
// delegate as state changes of type kStateDownloading with the city id whenever the percentage
// moves and at the end; a file that cannot be read is set aside and reported as kStateBadPackage.
// A download cut short (the process killed, the network gone) leaves a consistent file with the
// tiles stored so far; the city is then Suspended with its percentage, and start() goes on from
// there. Downloaded and partly downloaded files serve tiles through tileData().
//
// Main thread only. A manager belongs to the runtime that was current when it was made and must
// die before it.
class OfflineMap : public std::enable_shared_from_this<OfflineMap> {
public:
    // Update status of a city's offline map.
    enum Status : int {
        kStatusNotDownloaded = 0,
        kStatusDownloading = 1,
        kStatusWaiting = 2,
        kStatusSuspended = 3,
        kStatusFinished = 4,
    };

    // Types of the delegate's state callback. For kStateDownloading, kStateNewVersion and
    // kStateBadPackage the state is a city id; for the others it is a count or a package number.
    enum StateType : int {
        kStateDownloading = 0,
        kStatePackagesFound = 1,
        kStateUnpacking = 2,
        kStateBadPackage = 3,
        kStateNewVersion = 4,
        kStateScanFinished = 5,
        kStateNewPackage = 6,
    };

    struct SearchRecord {
        int cityID = 0;
        std::string cityName;
    };

    struct UpdateRecord {
        int cityID = 0;
        std::string cityName;
        int status = kStatusNotDownloaded;
        int ratio = 0;  // percent downloaded
    };

    struct Configuration {
        std::filesystem::path folder;
        std::string urlTemplate;  // the tile server's, as the map view's
        double radiusKm = 3;
        int minZoom = 13;
        int maxZoom = 18;
        std::size_t maxConcurrentLoads = 4;
        std::size_t batchSize = 16;          // tiles stored per transaction
        std::size_t maxTileBytes = 512u << 10;
        int attempts = 3;                    // tries per tile before the download stops
        Clock::Duration timeout = seconds(20);
    };

    // A manager on the current runtime: files under <data folder>/OfflineMaps, tiles from the
    // settings' "map.tileUrl" through the shared URL session, the radius from
    // "map.offlineRadiusKm" (3 km when absent).
    static std::shared_ptr<OfflineMap> create();
    static std::shared_ptr<OfflineMap> create(Configuration configuration, TileLoader::Fetch fetch);
    ~OfflineMap();
    OfflineMap(const OfflineMap&) = delete;
    OfflineMap& operator=(const OfflineMap&) = delete;

    void setDelegate(std::weak_ptr<OfflineMapDelegate> delegate);

    // The cities of exactly that name; none for a name the list lacks.
    std::vector<SearchRecord> searchCity(std::string_view cityName) const;
    // The update record of a city id, if the list has that city.
    std::optional<UpdateRecord> getUpdateInfo(int cityID) const;
    // Starts (or resumes) the download of a city's map. False for an unknown city, one already
    // downloading or downloaded, or a file that cannot be used.
    bool start(int cityID);

    // Every city id that start() accepted, in order.
    const std::vector<int>& startedDownloads() const { return started_; }

    // A tile from a city file, if one holds it.
    std::optional<std::string> tileData(TileKey key) const;

    std::filesystem::path fileFor(int cityID) const;
    const Configuration& configuration() const { return configuration_; }

private:
    struct City {
        UpdateRecord record;
        Coordinate2D center;
    };
    struct Job;

    OfflineMap(Configuration configuration, TileLoader::Fetch fetch, RunLoop& mainLoop);

    void scan();
    void pump(int cityID);
    void received(int cityID, TileKey key, HttpResult result);
    void flush(int cityID, Job& job);
    void stop(int cityID, int status);
    void report(int type, int state);
    void openReader(int cityID);

    Configuration configuration_;
    TileLoader::Fetch fetch_;
    RunLoop& mainLoop_;
    std::weak_ptr<OfflineMapDelegate> delegate_;
    std::map<int, City> cities_;
    std::map<int, std::unique_ptr<Job>> jobs_;
    std::map<int, std::unique_ptr<MBTilesFile>> readers_;
    std::vector<int> started_;
};

}  // namespace kit
