/*
 * Turns PNG and JPEG bytes into premultiplied 32-bit Cairo surfaces and writes such surfaces back
 * out. Decoding picks a format from the leading bytes, then the format's routine reads the header,
 * checks the size against the limits, creates the surface and has the library write rows straight
 * into its memory; PNG data is offered to PlainPngDecoder before libpng. Encoding checks the
 * surface first, then divides alpha back out for PNG or ignores it for JPEG. Where pixels are
 * touched directly, Cairo is flushed first and told afterwards if they were changed.
 */
#include "platform/graphics/ImageCodec.h"

#include "platform/graphics/PlainPngDecoder.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace kit {

namespace {

// Cairo defines ARGB32 as a native-endian 32-bit word, so in memory a pixel reads B, G, R, A on
// little-endian machines and A, R, G, B on big-endian ones. The library pixel formats below are
// chosen from this, so no byte swapping is needed.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// Byte offset of alpha within a 32-bit ARGB pixel in memory.
constexpr int kAlphaByte = kLittleEndian ? 3 : 0;

// Works in 64 bits and tests each side before multiplying: once both are at most maxDimension, an
// int, the product cannot overflow. Negative limits count as 0, which refuses every image that has
// pixels.
bool withinLimits(std::uint64_t width, std::uint64_t height, const ImageCodec::Limits& limits) {
    const auto maxDim = static_cast<std::uint64_t>(std::max(limits.maxDimension, 0));
    const auto maxPixels = static_cast<std::uint64_t>(std::max<std::int64_t>(limits.maxPixels, 0));
    return width <= maxDim && height <= maxDim && width * height <= maxPixels;
}

SurfacePtr createSurface(int width, int height) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked. Callers then need only a null test.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return surface;
}

// Scales each colour byte by its alpha in place, rounding to nearest: 200 at alpha 128 gives
// (25600 + 127) / 255 = 100. Alpha 0 turns colour to 0, and opaque pixels are skipped because they
// would not change. Running it twice on the same rows would darken them.
void premultiplyRows(unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        unsigned char* px = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, px += 4) {
            const unsigned a = px[kAlphaByte];
            if (a == 255) {
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                if (c != kAlphaByte) {
                    px[c] = static_cast<unsigned char>((px[c] * a + 127) / 255);
                }
            }
        }
    }
}

// ---- PNG (libpng's simplified interface: no setjmp on our side) ----

ImageCodec::Decoded decodePng(std::span<const std::uint8_t> data, const ImageCodec::Limits& limits) {
    // A null result here, whatever its cause, only means that libpng gets its turn; the error
    // reported to the caller then comes from the libpng path.
    if (SurfacePtr plain = PlainPngDecoder::decode(data, limits)) {
        return {std::move(plain), ImageCodec::Error::None};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        png_image_free(&image);
        return {nullptr, ImageCodec::Error::Corrupt};
    }
    // Only the header has been read at this point, so an oversized picture is refused before its
    // surface exists. An empty dimension is reported as TooLarge too. Passing this test also makes
    // the casts to int below lossless, since maxDimension is an int.
    if (image.width == 0 || image.height == 0 || !withinLimits(image.width, image.height, limits)) {
        png_image_free(&image);
        return {nullptr, ImageCodec::Error::TooLarge};
    }
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SurfacePtr surface = createSurface(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!surface) {
        png_image_free(&image);
        return {nullptr, ImageCodec::Error::OutOfMemory};
    }
    cairo_surface_flush(surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // One byte per component, so the row stride in components is the stride in bytes.
    if (!png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
        png_image_free(&image);
        return {nullptr, ImageCodec::Error::Corrupt};
    }
    png_image_free(&image);
    // libpng delivers straight alpha in this format while Cairo expects premultiplied colour, so
    // the rows are converted before the surface is handed out.
    premultiplyRows(pixels, static_cast<int>(image.width), static_cast<int>(image.height), stride);
    cairo_surface_mark_dirty(surface.get());
    return {std::move(surface), ImageCodec::Error::None};
}

// ---- JPEG (libjpeg reports fatal errors through longjmp) ----
//
// Everything that must outlive a jump lives in a heap-allocated state created before setjmp, and
// no automatic object with a destructor is created between setjmp and the last libjpeg call.

struct JpegErrorManager {
    // Must stay the first member: libjpeg knows only the address of pub, and jpegErrorExit casts
    // that address back to the whole struct to find jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so control goes back to the setjmp of the running
// decode or encode, which cleans up and returns a failure.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

// Replaces libjpeg's default message output, which would print to stderr.
void jpegSilence(j_common_ptr) {}

void installErrorManager(JpegErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jpegErrorExit;
    manager.pub.output_message = jpegSilence;
}

// The error starts as Corrupt because that is what a jump out of libjpeg reports. The surface
// lives here so that a jump halfway through the rows still releases it when the state is
// destroyed.
struct JpegDecodeState {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    SurfacePtr surface;
    ImageCodec::Error error = ImageCodec::Error::Corrupt;
};

ImageCodec::Decoded decodeJpeg(std::span<const std::uint8_t> data, const ImageCodec::Limits& limits) {
    const auto state = std::make_unique<JpegDecodeState>();
    jpeg_decompress_struct* const cinfo = &state->cinfo;
    // Zeroing comes before setjmp because jpeg_create_decompress itself can fail:
    // jpeg_destroy_decompress then finds a null memory manager and does nothing.
    std::memset(cinfo, 0, sizeof *cinfo);
    installErrorManager(state->errors);
    cinfo->err = &state->errors.pub;
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_decompress(cinfo);
        return {nullptr, state->error};
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(cinfo, TRUE);
    // Tested before jpeg_start_decompress, which allocates the working buffers for the picture.
    if (cinfo->image_width == 0 || cinfo->image_height == 0 ||
        !withinLimits(cinfo->image_width, cinfo->image_height, limits)) {
        jpeg_destroy_decompress(cinfo);
        return {nullptr, ImageCodec::Error::TooLarge};
    }
    // libjpeg does not convert these four-component colour spaces to RGB, so they are turned away
    // here with their own error instead of failing later as Corrupt.
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(cinfo);
        return {nullptr, ImageCodec::Error::Unsupported};
    }
    // Has to sit between jpeg_read_header, which sets a default output colour space, and
    // jpeg_start_decompress, which acts on it. These libjpeg-turbo formats fill alpha with 255, so
    // the result needs no premultiplying.
    cinfo->out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(cinfo);
    state->surface = createSurface(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height));
    if (!state->surface) {
        state->error = ImageCodec::Error::OutOfMemory;
        jpeg_destroy_decompress(cinfo);
        return {nullptr, state->error};
    }
    cairo_surface_flush(state->surface.get());
    unsigned char* const pixels = cairo_image_surface_get_data(state->surface.get());
    const int stride = cairo_image_surface_get_stride(state->surface.get());
    // jpeg_read_scanlines advances output_scanline itself, so the row pointer is worked out afresh
    // on each pass. The stride comes from Cairo, and the product is taken in pointer width.
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(cinfo->output_scanline) * stride;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    cairo_surface_mark_dirty(state->surface.get());
    return {std::move(state->surface), ImageCodec::Error::None};
}

struct JpegEncodeState {
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    // jpeg_mem_dest allocates this with malloc, hence std::free in the destructor. The address and
    // size are final only after jpeg_finish_compress, as the buffer may be replaced while it
    // grows.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    ~JpegEncodeState() { std::free(buffer); }
};

// Accepts just the image formats with four bytes per pixel, since both encoders step through
// memory in fours. Other surface types have no pixel pointer to read.
bool isReadableSurface(cairo_surface_t* surface) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    return format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
}

}  // namespace

// Checks the length before the bytes, so input shorter than a signature is Unknown. A match says
// nothing about the rest of the data.
ImageCodec::Format ImageCodec::sniff(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), data.begin())) {
        return Format::Png;
    }
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

ImageCodec::Decoded ImageCodec::decode(std::span<const std::uint8_t> data, const Limits& limits) {
    if (data.empty()) {
        return {nullptr, Error::Empty};
    }
    switch (sniff(data)) {
        case Format::Png: return decodePng(data, limits);
        case Format::Jpeg: return decodeJpeg(data, limits);
        case Format::Unknown: break;
    }
    return {nullptr, Error::UnknownFormat};
}

ImageCodec::Decoded ImageCodec::decode(std::span<const std::uint8_t> data) {
    // The default limits allow 16,777,216 pixels: 16384 × 1024 just fits, while 16384 × 1025 does
    // not, although both sides are within maxDimension.
    return decode(data, Limits{});
}

std::optional<std::vector<std::uint8_t>> ImageCodec::encodePng(cairo_surface_t* surface) {
    if (!isReadableSurface(surface)) {
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    const bool opaqueFormat = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    const unsigned char* src = cairo_image_surface_get_data(surface);

    // PNG stores straight alpha. Every byte of the copy is written below, so it starts uninitialised.
    const std::unique_ptr<std::uint8_t[]> straight(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height)]);
    if (!straight) {
        return std::nullopt;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = src + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* out = straight.get() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            // RGB24 leaves its fourth byte undefined, so it is not read and the pixel counts as
            // opaque.
            const unsigned a = opaqueFormat ? 255u : in[kAlphaByte];
            for (int c = 0; c < 4; ++c) {
                if (c == kAlphaByte) {
                    out[c] = static_cast<std::uint8_t>(a);
                } else if (a == 255) {
                    out[c] = in[c];
                } else if (a == 0) {
                    out[c] = 0;
                } else {
                    // Rounded division by alpha: 100 at alpha 128 gives (25500 + 64) / 128 = 199,
                    // so a colour of 200 that was premultiplied to 100 comes back one lower. The
                    // cap handles a colour byte larger than its alpha, which would otherwise wrap
                    // around in 8 bits.
                    out[c] = static_cast<std::uint8_t>(std::min(255u, (in[c] * 255u + a / 2) / a));
                }
            }
        }
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // Quick compression (no row filters, a low zlib level): several times faster than the
    // default for files a little larger; screen pictures are written far more often than kept.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // One pass into a buffer of the largest size the image can take: asking libpng for the size
    // first would compress the whole image twice.
    // The buffer is left uninitialised so that only the pages written become resident.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
    // size goes in as the buffer's capacity and comes out as the number of bytes written, which is
    // what the returned vector copies.
    if (!buffer || !png_image_write_to_memory(&image, buffer.get(), &size, 0, straight.get(), width * 4, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    return std::vector<std::uint8_t>(buffer.get(), buffer.get() + size);
}

std::optional<std::vector<std::uint8_t>> ImageCodec::encodeJpeg(cairo_surface_t* surface, double quality) {
    if (!isReadableSurface(surface)) {
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* const pixels = cairo_image_surface_get_data(surface);
    // NaN is caught first because clamp would pass it on and lround has no meaningful result for
    // it. A quality of 0.8 becomes 80; 0 and NaN are raised to 1 below, the lowest step libjpeg
    // uses.
    const int q = std::isnan(quality) ? 0 : static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));

    const auto state = std::make_unique<JpegEncodeState>();
    jpeg_compress_struct* const cinfo = &state->cinfo;
    std::memset(cinfo, 0, sizeof *cinfo);
    installErrorManager(state->errors);
    cinfo->err = &state->errors.pub;
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_compress(cinfo);
        return std::nullopt;
    }
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, &state->buffer, &state->size);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 4;
    // Premultiplied colour with the alpha byte ignored: the image over black.
    cinfo->in_color_space = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // Reads in_color_space, so that must be set already, and resets the quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, std::max(q, 1), TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(cinfo->next_scanline) * stride;
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    // Copied after the compressor is destroyed, which works because the output buffer belongs to
    // the state and not to libjpeg.
    return std::vector<std::uint8_t>(state->buffer, state->buffer + state->size);
}

}  // namespace kit
