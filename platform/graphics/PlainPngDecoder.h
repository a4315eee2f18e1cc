#pragma once

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/SurfacePtr.h"

#include <cstdint>
#include <span>

namespace kit {

// A quick way through the common PNG: 8-bit RGB or RGBA, not interlaced, with no palette, no
// transparency chunk and no colour-space chunk other than sRGB, which is what the app's own
// pictures and most downloaded ones are. The image data is inflated a row at a time straight
// from the file's chunks and unfiltered as it comes, about twice as fast as libpng's general
// reading. The pixels come out as libpng's reading and premultiplying would give them.
//
// Nothing comes back for any other PNG, nor for one that is not well formed in any way (a chunk's
// checksum, the image data's length or checksum, the chunks' order) or that is over the limits:
// libpng then reads it, and decides what is wrong with it.
class PlainPngDecoder {
public:
    static SurfacePtr decode(std::span<const std::uint8_t> data, const ImageCodec::Limits& limits);
};

}  // namespace kit
