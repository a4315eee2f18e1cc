#pragma once

#include "platform/services/LocationTypes.h"

// The receiver of the location results that ZVMap hands on while nobody is signed in.
class ZVMapDelegate {
public:
    virtual ~ZVMapDelegate() = default;

    // After a fix, with its coordinate, or after a failure, with 0, 0. The position is already
    // stored in ZVParamModel.
    virtual void userLocationResult(kit::Coordinate2D coordinate) { (void)coordinate; }
};
