/*
 * Takes single still frames from a V4L2 device through libv4l2 and converts them to cairo images.
 * firstDevice probes the video nodes with canCapture and returns a camera for the first that
 * qualifies. capturePicture opens the node again, agrees on a format, reads one frame and closes
 * the node on return, so the device is not held between pictures. Built without libv4l2, no node
 * qualifies and no camera is found.
 */
#include "platform/media/V4L2Camera.h"

#include "platform/core/Log.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#if defined(ZOVA_HAVE_LIBV4L2)
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#endif

namespace kit {

#if defined(ZOVA_HAVE_LIBV4L2)

namespace {

// An open libv4l2 descriptor, closed when it goes.
class V4L2Handle {
public:
    explicit V4L2Handle(const std::filesystem::path& device)
        : fd_(v4l2_open(device.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~V4L2Handle() {
        if (fd_ >= 0) v4l2_close(fd_);
    }
    // A copy would close the same descriptor a second time.
    V4L2Handle(const V4L2Handle&) = delete;
    V4L2Handle& operator=(const V4L2Handle&) = delete;

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    bool control(unsigned long request, void* argument) const { return v4l2_ioctl(fd_, request, argument) == 0; }

private:
    int fd_;
};

bool v4l2CanCapture(const V4L2Handle& handle) {
    v4l2_capability capability{};
    if (!handle.control(VIDIOC_QUERYCAP, &capability)) return false;
    // capabilities describes the whole physical device, while device_caps, when the driver fills
    // it in, describes just this node. A webcam may also expose a metadata node, which the second
    // value rules out.
    const std::uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

}  // namespace

bool V4L2Camera::canCapture(const std::filesystem::path& device) {
    const V4L2Handle handle(device);
    return handle.isOpen() && v4l2CanCapture(handle);
}

ImagePtr V4L2Camera::capturePicture() {
    const V4L2Handle handle(device_);
    if (!handle.isOpen() || !v4l2CanCapture(handle)) return nullptr;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = 1280;
    format.fmt.pix.height = 720;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may adjust the request and writes back what it chose. Another size is accepted
    // and read from the struct below, but another pixel format is refused because the conversion
    // expects three bytes per pixel.
    if (!handle.control(VIDIOC_S_FMT, &format) || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
        Log::line("camera: the device gives no RGB picture");
        return nullptr;
    }
    const int width = static_cast<int>(format.fmt.pix.width);
    const int height = static_cast<int>(format.fmt.pix.height);
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return nullptr;
    // Rows may be padded, so the reported line length is used, but never less than the pixels
    // need: 1280 pixels take at least 3840 bytes.
    const std::size_t stride = std::max<std::size_t>(format.fmt.pix.bytesperline, static_cast<std::size_t>(width) * 3);
    std::vector<std::uint8_t> frame(stride * static_cast<std::size_t>(height));
    const auto got = v4l2_read(handle.fd(), frame.data(), frame.size());
    // The needed size is cast to a signed type so that an error result of -1 also counts as too
    // little.
    if (got < static_cast<long>(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height))) {
        Log::line("camera: no whole frame was read");
        return nullptr;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo returns an error surface, not null, on failure, and it is released like any other.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, so
    // that it drops anything it has cached.
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = frame.data() + stride * static_cast<std::size_t>(y);
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels.
        auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(surfaceStride) * y);
        for (int x = 0; x < width; ++x, in += 3) {
            // ARGB32 is a native-endian word with alpha on top: red 255, green 128, blue 0 becomes
            // 0xFFFF8000. Full alpha means the premultiplied colours equal the plain ones.
            out[x] = 0xFF000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
        }
    }
    cairo_surface_mark_dirty(surface);
    return Image::adopt(surface, 1);
}

#else

bool V4L2Camera::canCapture(const std::filesystem::path&) { return false; }

ImagePtr V4L2Camera::capturePicture() { return nullptr; }

#endif

std::shared_ptr<V4L2Camera> V4L2Camera::firstDevice() {
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) == 0) devices.push_back(entry.path());
    }
    // Makes the choice independent of directory order. Paths compare as text, so video10 comes
    // before video2.
    std::sort(devices.begin(), devices.end());
    for (const auto& device : devices) {
        // Probing opens and closes each node in turn; nodes that cannot be opened, for example for
        // lack of permission, are passed over.
        if (canCapture(device)) return std::make_shared<V4L2Camera>(device);
    }
    return nullptr;
}

}  // namespace kit
