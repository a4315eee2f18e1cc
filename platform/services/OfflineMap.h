#pragma once

#include "platform/services/OfflineMapDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class RunLoop;

// The map component's offline city maps, over a built-in list of cities. A started download
// finishes on a later pass of the main loop (no data is fetched) and is then reported to the
// delegate. The state lives in memory only.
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

    // Types of the delegate's state callback. For kStateDownloading and kStateNewVersion the state
    // is a city id; for the others it is a count or a package number.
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

    // A manager on the current runtime; no map is downloaded yet.
    static std::shared_ptr<OfflineMap> create();
    ~OfflineMap();
    OfflineMap(const OfflineMap&) = delete;
    OfflineMap& operator=(const OfflineMap&) = delete;

    void setDelegate(std::weak_ptr<OfflineMapDelegate> delegate);

    // The cities of exactly that name; none for a name the list lacks.
    std::vector<SearchRecord> searchCity(std::string_view cityName) const;
    // The update record of a city id, if the list has that city.
    std::optional<UpdateRecord> getUpdateInfo(int cityID) const;
    // Starts the download of a city's map. False for an unknown city or one already downloading.
    bool start(int cityID);

    // Every city id that start() accepted, in order.
    const std::vector<int>& startedDownloads() const { return started_; }

private:
    explicit OfflineMap(RunLoop& mainLoop);

    void finish(int cityID);

    RunLoop& mainLoop_;
    std::weak_ptr<OfflineMapDelegate> delegate_;
    std::map<int, UpdateRecord> records_;
    std::vector<int> started_;
};

}  // namespace kit
