/*
 * Hands out the device's camera: an installed provider gives the whole answer, even null, and only
 * an empty one lets the first capturing V4L2 device be used.
 */
#include "platform/media/CameraDevice.h"

#include "platform/media/V4L2Camera.h"

namespace kit {

namespace {

CameraDevice::Provider& cameraDeviceProvider() {
    static CameraDevice::Provider provider;
    return provider;
}

}  // namespace

std::shared_ptr<CameraDevice> CameraDevice::current() {
    if (const auto& provider = cameraDeviceProvider()) return provider();
    return V4L2Camera::firstDevice();
}

void CameraDevice::setProvider(Provider provider) { cameraDeviceProvider() = std::move(provider); }

}  // namespace kit
