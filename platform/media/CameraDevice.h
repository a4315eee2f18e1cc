#pragma once

#include "platform/graphics/Image.h"

#include <functional>
#include <memory>

namespace kit {

// A camera that takes one still picture at a time. The image picker asks the installed provider
// for the device's camera; the system provider finds a V4L2 video device (V4L2Camera), and tests
// install a fake. Main thread only.
class CameraDevice {
public:
    using Provider = std::function<std::shared_ptr<CameraDevice>()>;

    virtual ~CameraDevice() = default;

    // One picture, or nothing when the device gives none.
    virtual ImagePtr capturePicture() = 0;

    // The device's camera, or null when there is none.
    static std::shared_ptr<CameraDevice> current();
    // Replaces the provider; an empty one restores the system provider.
    static void setProvider(Provider provider);
};

}  // namespace kit
