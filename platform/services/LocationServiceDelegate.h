#pragma once

#include "platform/services/LocationTypes.h"

namespace kit {

class LocationService;

// Receives the outcome of a location service's fixes, on the main thread.
class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;

    virtual void locationServiceDidUpdate(LocationService& service, const UserLocation& location) {
        (void)service;
        (void)location;
    }
    virtual void locationServiceDidFail(LocationService& service, const LocationError& error) {
        (void)service;
        (void)error;
    }
};

}  // namespace kit
