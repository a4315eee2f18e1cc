#pragma once

#include "platform/media/CameraDevice.h"

#include <filesystem>
#include <memory>

namespace kit {

// A V4L2 video capture device (/dev/videoN) read through libv4l2, which converts whatever the
// device sends into RGB24. A build without libv4l2 finds no device.
class V4L2Camera : public CameraDevice {
public:
    static constexpr int kMaxDimension = 4096;

    explicit V4L2Camera(std::filesystem::path device) : device_(std::move(device)) {}

    // The first device under /dev that can capture video, or null.
    static std::shared_ptr<V4L2Camera> firstDevice();
    // Whether the device node can capture video.
    static bool canCapture(const std::filesystem::path& device);

    const std::filesystem::path& device() const { return device_; }
    ImagePtr capturePicture() override;

private:
    std::filesystem::path device_;
};

}  // namespace kit
