#pragma once

#include "platform/services/LocationServiceDelegate.h"
#include "platform/services/LocationTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace kit {

class RunLoop;

// The device's location service. Each start yields one fix or one failure, delivered to the
// delegate later on the main thread, never inside the start itself. A failure leaves the service
// running, so a later fix can still arrive; a stopped service delivers nothing.
//
// Positions come from the settings ("location.latitude" and "location.longitude"); without them
// every start fails. Tests can also deliver fixes and failures of their own.
//
// start and stop may be called from any thread: off the main thread they are handed to it. The
// delegate may be set from any thread. Everything else belongs to the main thread. A service
// belongs to the runtime that was current when it was made and must die before it.
class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    static constexpr int kErrorLocationUnknown = 0;

    // A stopped service on the current runtime.
    static std::shared_ptr<LocationService> create();
    ~LocationService();
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate);
    std::shared_ptr<LocationServiceDelegate> delegate() const;

    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const;

    // Hands a fix or a failure to the delegate now, as the positioning hardware would; nothing
    // happens while the service is stopped. Main thread.
    void deliverLocation(Coordinate2D coordinate);
    void deliverFailure(const LocationError& error);

private:
    LocationService(RunLoop& mainLoop, std::optional<Coordinate2D> position);

    void answer(std::uint64_t startNumber);

    RunLoop& mainLoop_;
    const std::optional<Coordinate2D> position_;

    mutable std::mutex delegateMutex_;
    std::weak_ptr<LocationServiceDelegate> delegate_;

    // Main thread only.
    bool running_ = false;
    bool answerPending_ = false;
    std::uint64_t startNumber_ = 0;
};

}  // namespace kit
