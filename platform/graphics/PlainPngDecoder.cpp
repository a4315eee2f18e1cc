/*
 * Decodes a narrow kind of PNG straight into a Cairo surface and returns null at the first thing
 * it does not handle. A first pass walks the chunks, verifying each checksum and collecting views
 * of the IDAT bodies without copying them, so the input must stay alive throughout. Size limits
 * are checked before the surface is allocated. A second pass inflates one row at a time, undoes
 * its filter against the row before, and stores it premultiplied. The result is handed over only
 * once the zlib stream has ended exactly where the rows and chunks do.
 */
#include "platform/graphics/PlainPngDecoder.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kit {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// Chunks that do not change the pixels libpng's reading gives for 8-bit output.
bool leavesPixelsAlone(std::string_view type) {
    // Any type not listed, such as gAMA or tRNS, makes decode give up, because it could change the
    // samples.
    return type == "sRGB" || type == "pHYs" || type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "tIME";
}

// Picks whichever neighbour is nearest to left + up - upLeft. With left 10, up 20 and upLeft 12
// the estimate is 18, the distances are 8, 2 and 6, and up wins. Ties must go to left, then up,
// then upLeft, as the encoder did, or every later byte that depends on this one is wrong.
std::uint8_t paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes a row's filter in place; false for an unknown filter.
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
              std::size_t pixelBytes) {
    // Additions wrap modulo 256 through the cast, which the filters rely on. Bytes are handled
    // left to right because row[i - pixelBytes] must already be restored when it is read.
    switch (filter) {
        case 0:
            return true;
        case 1:
            // The first pixel has no left neighbour, which counts as zero, so its bytes are
            // already right.
            for (std::size_t i = pixelBytes; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - pixelBytes]);
            return true;
        case 2:
            for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
                // The sum is taken as int, so it keeps its ninth bit before halving: left 5 and
                // above 10 add 7.
                row[i] = static_cast<std::uint8_t>(row[i] + ((left + previous[i]) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
                const int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
                row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, previous[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

// One row of RGB or RGBA bytes as premultiplied native-endian ARGB words.
void storeRow(const std::uint8_t* source, std::size_t width, std::size_t pixelBytes, std::uint8_t* target) {
    for (std::size_t x = 0; x < width; ++x, source += pixelBytes, target += 4) {
        const std::uint32_t a = pixelBytes == 4 ? source[3] : 255;
        std::uint32_t r = source[0];
        std::uint32_t g = source[1];
        std::uint32_t b = source[2];
        if (a != 255) {
            // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. No
            // channel can exceed alpha, as Cairo's premultiplied format requires.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        const std::uint32_t pixel = (a << 24) | (r << 16) | (g << 8) | b;
        // Copying the word whole gives the native byte order Cairo expects, with no aliasing of
        // the byte buffer.
        std::memcpy(target, &pixel, sizeof pixel);
    }
}

// Fresh pixel memory is mapped page by page as it is first written, one fault a page (a screenful
// is a thousand). Asking for the pages of a large bitmap in one go costs about half as much; a
// kernel that cannot leaves them to the faults.
void mapPagesAhead(std::uint8_t* pixels, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // A bitmap of 256 by 256 pixels, at four bytes each, just reaches this size.
    constexpr std::size_t kWorthIt = 256 * 1024;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (bytes < kWorthIt || page == 0) return;
    // The start rounds up and the end rounds down, so only pages wholly inside the buffer are
    // touched. With 4096-byte pages, an address of 4112 begins at 8192.
    const auto begin = (reinterpret_cast<std::uintptr_t>(pixels) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(pixels) + bytes) / page * page;
    // The result is ignored because this only saves time: pages not populated here are still
    // mapped on first write.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)pixels;
    (void)bytes;
#endif
}

// Ties the zlib state to a scope, so each early return in decode frees it. A copy would end the
// same state twice, hence the deleted operations.
struct Inflater {
    z_stream stream{};
    bool ready = false;
    Inflater() { ready = inflateInit(&stream) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

SurfacePtr PlainPngDecoder::decode(std::span<const std::uint8_t> data, const ImageCodec::Limits& limits) {
    if (data.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin())) {
        return nullptr;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t pixelBytes = 0;
    std::vector<std::span<const std::uint8_t>> imageData;
    bool imageDataEnded = false;
    bool ended = false;
    std::size_t at = kPngSignature.size();
    while (!ended) {
        // A chunk takes at least 12 bytes: length, type and checksum. Since `at` never passes the
        // end of the data, the subtraction cannot wrap.
        if (data.size() - at < 12) return nullptr;
        const std::uint32_t length = bigEndian(&data[at]);
        if (length > 0x7FFFFFFFu || data.size() - at - 12 < length) return nullptr;
        const std::uint8_t* type = &data[at + 4];
        const std::uint8_t* body = type + 4;
        // The checksum covers the four type bytes and the body, but not the length field.
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != bigEndian(body + length)) return nullptr;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        const bool first = at == kPngSignature.size();
        at += 12 + std::size_t{length};
        if (first) {
            if (name != "IHDR" || length != 13) return nullptr;
            width = bigEndian(body);
            height = bigEndian(body + 4);
            const std::uint8_t depth = body[8];
            const std::uint8_t colour = body[9];
            if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0) {
                return nullptr;
            }
            pixelBytes = colour == 6 ? 4 : 3;
        } else if (name == "IDAT") {
            // IDAT chunks must be consecutive; one that follows another kind of chunk after the
            // image data began is refused.
            if (imageDataEnded) return nullptr;
            imageData.emplace_back(body, length);
        } else if (name == "IEND") {
            ended = true;
        } else if (leavesPixelsAlone(name)) {
            imageDataEnded = !imageData.empty();
        } else {
            return nullptr;
        }
    }
    // Negative limits count as zero and so refuse every image. The 64-bit product of two 32-bit
    // sides cannot overflow.
    const auto maxDimension = static_cast<std::uint64_t>(std::max(limits.maxDimension, 0));
    const auto maxPixels = static_cast<std::uint64_t>(std::max<std::int64_t>(limits.maxPixels, 0));
    if (imageData.empty() || width == 0 || height == 0 || width > maxDimension || height > maxDimension ||
        std::uint64_t{width} * height > maxPixels) {
        return nullptr;
    }

    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Cairo requires a flush before its pixels are written directly, and the mark_dirty call at
    // the end to notice the change.
    cairo_surface_flush(surface.get());
    std::uint8_t* pixels = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    mapPagesAhead(pixels, stride * height);

    Inflater inflater;
    if (!inflater.ready) return nullptr;
    z_stream& stream = inflater.stream;
    std::size_t chunk = 0;
    stream.next_in = const_cast<Bytef*>(imageData[0].data());
    stream.avail_in = static_cast<uInt>(imageData[0].size());
    // Inflates into [out, out + length); false when the data ends first or is damaged. After the
    // last row it is asked for one byte more, which must find the data's end (and its checksum).
    bool streamEnded = false;
    // The input position and chunk index persist between calls, so a row may span several chunks
    // and a chunk may hold several rows.
    const auto inflateInto = [&](std::uint8_t* out, std::size_t length) {
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(length);
        while (stream.avail_out > 0 && !streamEnded) {
            // An empty chunk simply moves on to the next, since zlib reports an error when it is
            // given no input.
            if (stream.avail_in == 0) {
                if (++chunk >= imageData.size()) return false;
                stream.next_in = const_cast<Bytef*>(imageData[chunk].data());
                stream.avail_in = static_cast<uInt>(imageData[chunk].size());
                continue;
            }
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                streamEnded = true;
            } else if (status != Z_OK) {
                return false;
            }
        }
        return stream.avail_out == 0;
    };

    const std::size_t rowBytes = std::size_t{width} * pixelBytes;
    // Two rows, each with its filter byte: this one and the one before (zero above the first).
    std::vector<std::uint8_t> rows(2 * (rowBytes + 1), 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The two halves of the buffer swap roles each row: row 0 uses the first half and reads
        // the untouched zeros of the second, row 1 the reverse. The unfiltered bytes must stay in
        // place for the next row.
        std::uint8_t* row = rows.data() + (y % 2) * (rowBytes + 1);
        const std::uint8_t* previous = rows.data() + ((y + 1) % 2) * (rowBytes + 1);
        if (!inflateInto(row, rowBytes + 1)) return nullptr;
        if (!unfilter(row[0], row + 1, previous + 1, rowBytes, pixelBytes)) return nullptr;
        storeRow(row + 1, width, pixelBytes, pixels + y * stride);
    }
    std::uint8_t extra = 0;
    // If the extra byte can be filled, the image data is longer than the rows need. Otherwise the
    // stream must have reached its end in the attempt.
    if (!streamEnded && (inflateInto(&extra, 1) || !streamEnded)) return nullptr;
    // Bytes or whole chunks left over after the zlib stream's end also count as malformed.
    if (stream.avail_in > 0 || chunk + 1 < imageData.size()) return nullptr;
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace kit
