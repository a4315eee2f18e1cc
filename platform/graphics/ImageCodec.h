#pragma once

#include "platform/graphics/SurfacePtr.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kit {

// PNG (libpng) and JPEG (libjpeg-turbo) to and from 32-bit premultiplied ARGB Cairo surfaces.
// Every failure is a value: corrupt, truncated or hostile input never crashes and never allocates
// more than the limits allow. Safe to call from any thread.
class ImageCodec {
public:
    enum class Format { Unknown, Png, Jpeg };
    enum class Error { None, Empty, UnknownFormat, Unsupported, Corrupt, TooLarge, OutOfMemory };

    // Decoded bitmaps larger than this are refused before any pixel memory is taken.
    struct Limits {
        int maxDimension = 16384;
        std::int64_t maxPixels = 4096 * 4096;
    };

    struct Decoded {
        SurfacePtr surface;  // set when error is None
        Error error = Error::None;
    };

    static Format sniff(std::span<const std::uint8_t> data);

    static Decoded decode(std::span<const std::uint8_t> data, const Limits& limits);
    static Decoded decode(std::span<const std::uint8_t> data);

    static std::optional<std::vector<std::uint8_t>> encodePng(cairo_surface_t* surface);
    // quality from 0 to 1; alpha is dropped (premultiplied colour, so transparent is black).
    static std::optional<std::vector<std::uint8_t>> encodeJpeg(cairo_surface_t* surface, double quality);
};

}  // namespace kit
