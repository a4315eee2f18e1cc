/*
 * Describes the main screen from the current device's metrics, or from default metrics while no
 * runtime exists.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Device.h"
#include "platform/core/Runtime.h"

namespace kit {

Screen Screen::mainScreen() {
    const Device::ScreenMetrics metrics = Runtime::exists() ? Device::currentDevice().screen() : Device::ScreenMetrics{};
    return Screen({0, 0, metrics.width, metrics.height}, metrics.scale);
}

}  // namespace kit
