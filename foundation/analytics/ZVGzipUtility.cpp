/*
 * Compresses and decompresses whole buffers in memory through zlib. Both directions hand zlib the
 * full input once, then call it repeatedly with whatever output room is left, growing the buffer
 * until the stream ends. The result is cut to the bytes produced, and a stream that does not reach
 * its end yields nothing.
 */
#include "foundation/analytics/ZVGzipUtility.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

constexpr int kGzipWindowBits = 31;       // 15 + 16: a gzip wrapper
constexpr int kAutoDetectWindowBits = 47;  // 15 + 32: gzip or zlib, detected from the header
constexpr int kMemoryLevel = 8;
constexpr std::size_t kCompressStep = 16384;

Bytef* input(std::string_view data) {
    // zlib never writes through next_in; its interface just predates const.
    return reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
}

Bytef* output(std::string& buffer, std::size_t offset) {
    return reinterpret_cast<Bytef*>(buffer.data() + offset);
}

// zlib counts in uInt; the event file is far below that, but a larger input must not wrap.
bool fitsZlib(std::string_view data) { return data.size() <= std::numeric_limits<uInt>::max() / 2; }

}  // namespace

std::optional<std::string> ZVGzipUtility::compressData(std::string_view data) {
    if (data.empty()) return std::string();
    if (!fitsZlib(data)) return std::nullopt;

    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = input(data);
    stream.avail_in = static_cast<uInt>(data.size());

    // With 20000 bytes of output, the first pass fills 16384, the buffer grows to 32768, the
    // second pass adds 3616, and the final resize trims to 20000.
    std::string compressed(kCompressStep, '\0');
    int status = Z_OK;
    do {
        if (stream.total_out >= compressed.size()) compressed.resize(compressed.size() + kCompressStep);
        // Set again on each pass, because growing the string may move its memory; total_out is the
        // offset of the first free byte.
        stream.next_out = output(compressed, stream.total_out);
        stream.avail_out = static_cast<uInt>(compressed.size() - stream.total_out);
        // All input is already present, so Z_FINISH is right from the first call; Z_OK then means
        // only that the output room ran out.
        status = deflate(&stream, Z_FINISH);
    } while (status == Z_OK);
    deflateEnd(&stream);

    if (status != Z_STREAM_END) return std::nullopt;
    compressed.resize(stream.total_out);
    return compressed;
}

std::optional<std::string> ZVGzipUtility::decompressData(std::string_view data) {
    if (data.empty()) return std::string();
    if (!fitsZlib(data)) return std::nullopt;

    z_stream stream{};
    stream.next_in = input(data);
    stream.avail_in = static_cast<uInt>(data.size());
    if (inflateInit2(&stream, kAutoDetectWindowBits) != Z_OK) return std::nullopt;

    // At least 1, since half of a one-byte input is 0 and the buffer could then never grow. For
    // 1000 bytes the buffer starts at 1500 and grows by 500.
    const std::size_t step = std::max<std::size_t>(data.size() / 2, 1);
    std::string inflated(data.size() + step, '\0');
    bool ended = false;
    while (!ended) {
        if (stream.total_out >= inflated.size()) inflated.resize(inflated.size() + step);
        stream.next_out = output(inflated, stream.total_out);
        stream.avail_out = static_cast<uInt>(inflated.size() - stream.total_out);
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            ended = true;
        } else if (status != Z_OK) {
            break;  // a damaged stream, or (Z_BUF_ERROR) input that stops short of the stream's end
        }
    }
    inflateEnd(&stream);

    if (!ended) return std::nullopt;
    inflated.resize(stream.total_out);
    return inflated;
}
