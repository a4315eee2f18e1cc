/*
 * Checks that PlainPngDecoder gives the same pixels as libpng for the PNG files it takes, and
 * returns no surface for the others, which ImageCodec must still handle. Files are written in
 * memory by writePng from a fixed pattern, so no image files are needed. Decoded surfaces are
 * flattened by surfacePixels and compared with libpngPixels, which reads the same file through
 * libpng and premultiplies the result. For damaged input, chunkOffset finds the place to alter and
 * fixChecksum makes an altered chunk consistent again.
 */
#include "platform/graphics/PlainPngDecoder.h"

#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kit {
namespace plain_png_test {  // named: the folder's tests are also compiled as one file
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 37;  // odd sizes, so that no row or pixel lines up by chance
constexpr int kHeight = 23;

// Describes one file to write. The test tables fill it by position and leave trailing fields at
// their defaults, so the order of the fields matters.
struct PngSpec {
    const char* name;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // A mask: with several bits set, libpng chooses a filter for each row.
    int filters = PNG_FILTER_NONE;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    bool gamma = false;         // a gAMA chunk of 1/1.8
    bool transparency = false;  // a tRNS chunk (RGB only)
    bool sRGB = false;
};

// A pattern with every kind of alpha (none, partial, full) and colours that change across rows
// and columns, so that every filter has differences to undo.
std::uint8_t sample(int x, int y, int channel) {
    switch (channel) {
        case 0: return static_cast<std::uint8_t>(x * 37 + y * 11);
        case 1: return static_cast<std::uint8_t>((x * 5) ^ (y * 29));
        case 2: return static_cast<std::uint8_t>((x + y * 3) * 7);
        default: return static_cast<std::uint8_t>(x * 13 + y * 7 == 0 ? 0 : (x * 13 + y * 7) * 3);
    }
}

// Returns the encoded file, or empty bytes when libpng reports an error; the tests assert that the
// result isn't empty before they use it.
Bytes writePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Output is appended to the vector handed over as the I/O pointer, in as many pieces as libpng
    // cares to write.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, spec.depth, spec.colourType, spec.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
    if (spec.gamma) png_set_gAMA(png, info, 1 / 1.8);
    if (spec.sRGB) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // The colour of pixel (1, 1), so that at least one pixel of the image matches it and turns
    // transparent.
    png_color_16 transparent{};
    transparent.red = sample(1, 1, 0);
    transparent.green = sample(1, 1, 1);
    transparent.blue = sample(1, 1, 2);
    if (spec.transparency) png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_write_info(png, info);
    if (spec.depth == 16) png_set_swap(png);  // rows below are in native order
    // Grey files also get rows built for three channels; libpng then takes just the first 37 of
    // their 111 bytes as grey samples.
    const int channels = spec.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    const int sampleBytes = spec.depth / 8;
    std::vector<Bytes> rows(kHeight, Bytes(static_cast<std::size_t>(kWidth * channels * sampleBytes)));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                const std::uint8_t value = sample(x, y, c);
                std::uint8_t* at = &rows[y][static_cast<std::size_t>((x * channels + c) * sampleBytes)];
                if (sampleBytes == 2) {
                    // Multiplying by 257 repeats the byte in both halves, 48 (0x30) becoming
                    // 0x3030, so that 255 maps to the full 65535.
                    const std::uint16_t wide = static_cast<std::uint16_t>(value * 257);
                    std::memcpy(at, &wide, 2);
                } else {
                    *at = value;
                }
            }
        }
        // These pointers stay valid because rows has its full size from the start and never grows.
        pointers.push_back(rows[y].data());
    }
    // Takes all rows at once, as an interlaced image is written in several passes over them.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The pixels as libpng's own reading gives them (straight alpha), premultiplied: what the
// decoder must match byte for byte.
Bytes libpngPixels(const Bytes& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // Cairo keeps a pixel as a 32-bit word in native order with alpha in the top byte, which is B,
    // G, R, A in memory on a little-endian machine. Asking libpng for the same layout lets the
    // bytes be compared directly.
    image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    const int alpha = std::endian::native == std::endian::little ? 3 : 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + alpha];
        for (int c = 0; c < 4; ++c) {
            // Adding 127 before the division rounds to nearest: 28 at alpha 60 is 1680 / 255 = 6.6
            // and gives 7. Full alpha would leave the value as it is, so it is skipped.
            if (c != alpha && a != 255) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
        }
    }
    return pixels;
}

// Copies only the width * 4 bytes of pixels in each row. The stride may be larger, and padding
// bytes must not take part in the comparison.
Bytes surfacePixels(cairo_surface_t* surface) {
    // Cairo requires a flush before the pixel data is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Bytes pixels;
    for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), data + y * stride, data + y * stride + width * 4);
    return pixels;
}

// Rewrites the checksum of the chunk of that type (its first), after the chunk was changed.
void fixChecksum(Bytes& file, const char* type) {
    // Chunks begin after the 8-byte PNG signature. Each has 12 bytes besides its data: length,
    // type and checksum, 4 each.
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = (std::uint32_t{file[at]} << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
        if (std::memcmp(&file[at + 4], type, 4) == 0) {
            // The checksum covers the type and the data but not the length field, hence the start
            // at at + 4 and the 4 extra bytes.
            const auto crc = static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0), &file[at + 4], length + 4));
            for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            return;
        }
        at += 12 + length;
    }
}

// Gives the offset of the chunk's length field, so its data starts 8 bytes further on. The file's
// size means that no such chunk was found.
std::size_t chunkOffset(const Bytes& file, const char* type) {
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        if (std::memcmp(&file[at + 4], type, 4) == 0) return at;
        at += 12 + ((std::uint32_t{file[at]} << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3]);
    }
    return file.size();
}

// Every filter, with and without alpha: the same pixels as libpng gives.
TEST(PlainPngDecoderTest, DecodesEveryFilterAsLibpngDoes) {
    const PngSpec specs[] = {
        {"RGBA unfiltered"},
        {"RGBA sub", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_SUB},
        {"RGBA up", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_UP},
        {"RGBA average", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_AVG},
        {"RGBA Paeth", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_PAETH},
        {"RGBA adaptive", PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS},
        {"RGB adaptive", PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS},
        {"RGB Paeth", PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH},
        {"RGBA sRGB", PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 8, PNG_INTERLACE_NONE, false, false, true},
    };
    for (const PngSpec& spec : specs) {
        SCOPED_TRACE(spec.name);
        const Bytes file = writePng(spec);
        ASSERT_FALSE(file.empty());
        // Called directly and not through ImageCodec, so that libpng can't step in and hide a file
        // the decoder turned down.
        const SurfacePtr surface = PlainPngDecoder::decode(file, ImageCodec::Limits{});
        ASSERT_TRUE(surface);
        EXPECT_EQ(cairo_image_surface_get_width(surface.get()), kWidth);
        EXPECT_EQ(cairo_image_surface_get_height(surface.get()), kHeight);
        EXPECT_EQ(surfacePixels(surface.get()), libpngPixels(file));
    }
}

// Interlacing, 16 bits, a gamma or a transparent colour change what reading gives: those files
// are libpng's, and the codec still reads them.
TEST(PlainPngDecoderTest, LeavesOtherKindsToLibpng) {
    const PngSpec specs[] = {
        {"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_NONE, 8, PNG_INTERLACE_ADAM7},
        {"16 bits", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_NONE, 16},
        {"gamma", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_NONE, 8, PNG_INTERLACE_NONE, true},
        {"transparent colour", PNG_COLOR_TYPE_RGB, PNG_FILTER_NONE, 8, PNG_INTERLACE_NONE, false, true},
        {"grey", PNG_COLOR_TYPE_GRAY},
    };
    for (const PngSpec& spec : specs) {
        SCOPED_TRACE(spec.name);
        const Bytes file = writePng(spec);
        ASSERT_FALSE(file.empty());
        // No surface here means that the file is declined, not that it is bad: the codec must then
        // read it without error.
        EXPECT_FALSE(PlainPngDecoder::decode(file, ImageCodec::Limits{}));
        const ImageCodec::Decoded decoded = ImageCodec::decode(file);
        ASSERT_EQ(decoded.error, ImageCodec::Error::None);
        EXPECT_EQ(surfacePixels(decoded.surface.get()), libpngPixels(file));
    }
}

// Damage of any kind, and sizes over the limits, are left to libpng to judge.
TEST(PlainPngDecoderTest, LeavesDamagedAndOversizedFilesToLibpng) {
    const Bytes good = writePng({"RGBA adaptive", PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS});
    // The damage below is placed relative to this chunk; the assertion rules out chunkOffset's
    // result for a missing one.
    const std::size_t idat = chunkOffset(good, "IDAT");
    ASSERT_LT(idat, good.size());
    struct Damage {
        const char* name;
        Bytes file;
        ImageCodec::Error error;  // what the codec then says
    };
    std::vector<Damage> cases;
    {
        Bytes file = good;
        // Skips the length and type (8 bytes) and changes the data byte at index 10. An XOR with a
        // non-zero value is certain to alter it.
        file[idat + 8 + 10] ^= 0x55;  // the chunk's checksum no longer matches
        cases.push_back({"chunk checksum", file, ImageCodec::Error::Corrupt});
    }
    {
        Bytes file = good;
        file[idat + 8 + 10] ^= 0x55;  // damaged image data under a matching chunk checksum
        // With the chunk checksum right again, only unpacking the image data can reveal the
        // damage.
        fixChecksum(file, "IDAT");
        cases.push_back({"image data", file, ImageCodec::Error::Corrupt});
    }
    // Keeps 30 bytes of the chunk, 8 of header and 22 of data, so the image data ends early.
    cases.push_back({"cut in the image data", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat + 30)),
                     ImageCodec::Error::Corrupt});
    {
        Bytes file = good;
        // The codec accepts this file, since every row is present, although the plain decoder
        // still declines it.
        file.resize(chunkOffset(good, "IEND"));  // all image data, no end chunk
        cases.push_back({"no end", file, ImageCodec::Error::None});
    }
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        EXPECT_FALSE(PlainPngDecoder::decode(damage.file, ImageCodec::Limits{}));
        EXPECT_EQ(ImageCodec::decode(damage.file).error, damage.error);
    }

    ImageCodec::Limits small;
    // One less than the width of 37. The height of 23 fits, so the width alone must be enough for
    // a refusal.
    small.maxDimension = kWidth - 1;
    EXPECT_FALSE(PlainPngDecoder::decode(good, small));
    EXPECT_EQ(ImageCodec::decode(good, small).error, ImageCodec::Error::TooLarge);
}

}  // namespace
}  // namespace plain_png_test
}  // namespace kit
