/*
 * Turns start requests into delayed answers on the main loop, using a position read once at
 * creation. A start posts answer(), which hands a fix or a failure to the delegate through the two
 * deliver methods. The run number ties each posted answer to the run that asked for it, and the
 * run state is changed on the loop thread alone.
 */
#include "platform/services/LocationService.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Runtime.h"

namespace kit {

std::shared_ptr<LocationService> LocationService::create() {
    Runtime& runtime = Runtime::current();
    const Settings& settings = runtime.settings();
    std::optional<Coordinate2D> position;
    const auto latitude = settings.number("location.latitude");
    const auto longitude = settings.number("location.longitude");
    // Both numbers are needed; with just one set, the service has no position and its answers are
    // failures.
    if (latitude && longitude) position = Coordinate2D{*latitude, *longitude};
    return std::shared_ptr<LocationService>(new LocationService(runtime.mainLoop(), position));
}

LocationService::LocationService(RunLoop& mainLoop, std::optional<Coordinate2D> position)
    : mainLoop_(mainLoop), position_(position) {}

LocationService::~LocationService() = default;

void LocationService::setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<LocationServiceDelegate> LocationService::delegate() const {
    std::lock_guard lock(delegateMutex_);
    // The caller gets a strong pointer, which keeps the delegate alive during a callback that runs
    // after the mutex is released.
    return delegate_.lock();
}

void LocationService::startUserLocationService() {
    if (!mainLoop_.isLoopThread()) {
        mainLoop_.post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->startUserLocationService();
        });
        return;
    }
    running_ = true;
    // A second start before the answer arrives shares that answer.
    if (answerPending_) return;
    answerPending_ = true;
    // The number is captured at posting. Start, stop, start posts answers numbered 0 and 1; the
    // stop has raised the current number to 1, so only the second is delivered.
    mainLoop_.post([weak = weak_from_this(), number = startNumber_] {
        if (auto self = weak.lock()) self->answer(number);
    });
}

void LocationService::stopUserLocationService() {
    if (!mainLoop_.isLoopThread()) {
        mainLoop_.post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->stopUserLocationService();
        });
        return;
    }
    running_ = false;
    answerPending_ = false;
    ++startNumber_;  // a pending answer belongs to the run that has just ended
}

bool LocationService::isRunning() const { return running_; }

void LocationService::answer(std::uint64_t startNumber) {
    if (startNumber != startNumber_) return;
    // Cleared before delivery, so a delegate that calls start from its callback gets a new answer
    // posted.
    answerPending_ = false;
    if (position_) {
        deliverLocation(*position_);
    } else {
        deliverFailure({kErrorLocationUnknown, "location unknown"});
    }
}

void LocationService::deliverLocation(Coordinate2D coordinate) {
    if (!running_) return;
    if (auto target = delegate()) target->locationServiceDidUpdate(*this, UserLocation{coordinate});
}

void LocationService::deliverFailure(const LocationError& error) {
    if (!running_) return;
    if (auto target = delegate()) target->locationServiceDidFail(*this, error);
}

}  // namespace kit
