#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/SurfacePtr.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// An immutable bitmap with a scale: the size in points is the size in pixels divided by the scale
// ("@2x" images have scale 2). Pixels are 32-bit premultiplied ARGB in a Cairo image surface.
// Images are shared through ImagePtr; nothing draws into an image once it exists, so one image
// may be read from several threads.
class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes over a reference to an ARGB32 image surface. Nothing for a null surface, one in an
    // error state, one of another format or a scale that is not positive.
    static ImagePtr adopt(cairo_surface_t* surface, double scale);

    // PNG or JPEG bytes. Nothing when the bytes are not a readable image or are too large
    // (ImageCodec tells why).
    static ImagePtr fromData(std::span<const std::uint8_t> data, double scale = 1);
    // A PNG or JPEG file; nothing when it cannot be read or decoded.
    static ImagePtr fromFile(const std::filesystem::path& file, double scale = 1);
    // An image from the resources, found by the shared ImageCatalog ("@2x" variants first).
    static ImagePtr named(std::string_view name);
    // A size (in points) filled with one colour, at the scale.
    static ImagePtr withColor(const Color& color, Size size, double scale = 1);

    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // PNG bytes of the bitmap; nothing when encoding fails.
    std::optional<std::vector<std::uint8_t>> pngData() const;
    // JPEG bytes at a quality from 0 (smallest) to 1 (best). Transparency is dropped: transparent
    // parts come out black.
    std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;

    // The colour of one pixel with straight alpha (clear outside the bitmap). For tests and
    // hit checks, not for bulk work.
    Color pixel(int x, int y) const;

    // Makes, on the calling thread, what drawing at `scale` device pixels per bitmap pixel reads
    // (surfaceForScale): a worker thread prepares a big picture before its first frame with it.
    void prepareForDrawing(double scale) const;

    // The bitmap, for drawing it. Do not draw into it.
    cairo_surface_t* surface() const { return surface_; }
    // What drawing reads: for a bitmap without transparency the same pixels as an opaque (RGB24)
    // surface, which Cairo copies instead of blending; otherwise surface().
    cairo_surface_t* drawingSurface() const { return opaque_ ? opaque_ : surface_; }
    // What drawing at `scale` device pixels per bitmap pixel reads: below a half, the bitmap
    // reduced by 2, 4, 8... (box filtered, made once and kept) so that a bilinear read of it at
    // no less than a half loses nothing; otherwise drawingSurface(). Its size in pixels goes to
    // `width` and `height`.
    cairo_surface_t* surfaceForScale(double scale, int& width, int& height) const;
    // What drawing the bitmap shrunk to exactly `width` x `height` device pixels, on whole pixels,
    // reads: `source` (one of the surfaces above) resampled to that size as drawing it scaled by
    // `scaleX` x `scaleY` would (bilinear, padded), so that drawing it again (a background under
    // an animation) is a copy instead of a resampling. Null until it is made: the first request
    // for a size has it made on the runtime's global queue (here, without a runtime), off the
    // frame, and a later request gets it once it is ready. kResampledSizes sizes are kept, the
    // latest used first.
    static constexpr int kResampledSizes = 2;
    SurfacePtr resampled(cairo_surface_t* source, double scaleX, double scaleY, int width, int height) const;

private:
    Image(cairo_surface_t* surface, double scale);

    cairo_surface_t* surface_;
    cairo_surface_t* opaque_ = nullptr;  // surface_'s pixels, when all are opaque
    double scale_;
    mutable std::mutex reducedMutex_;
    mutable std::vector<cairo_surface_t*> reduced_;  // by halving steps, from one
    struct Resamples;
    std::shared_ptr<Resamples> resamples_;  // shared with the queue's task making one
};

}  // namespace kit
