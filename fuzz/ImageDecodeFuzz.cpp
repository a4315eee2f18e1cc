// libFuzzer harness for PNG and JPEG decoding: corrupt, truncated or hostile images end in an
// error value, and no decoded bitmap exceeds the size caps.

#include "platform/graphics/ImageCodec.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small caps, so that the fuzzer reaches them with small inputs and never spends its memory
    // on honest large images.
    kit::ImageCodec::Limits limits;
    limits.maxDimension = 2048;
    limits.maxPixels = 512 * 512;
    const auto decoded = kit::ImageCodec::decode(std::span(data, size), limits);
    if (decoded.error != kit::ImageCodec::Error::None) return 0;
    if (!decoded.surface) std::abort();
    const int width = cairo_image_surface_get_width(decoded.surface.get());
    const int height = cairo_image_surface_get_height(decoded.surface.get());
    if (width <= 0 || height <= 0 || width > limits.maxDimension || height > limits.maxDimension ||
        static_cast<std::int64_t>(width) * height > limits.maxPixels) {
        std::abort();
    }
    return 0;
}
