/*
 * Accepts uploaded event files by unpacking, parsing and checking them, and keeps the accepted
 * ones in a bounded queue. The checks work on the caller's data alone, so the mutex is held only
 * while the queue is changed or copied.
 */
#include "sandbox/LogUploadStore.h"

#include <zlib.h>

#include <array>
#include <climits>

namespace sandbox {
namespace {

// Window bits 15 plus 16: a gzip wrapper only, as the client writes it.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

std::optional<std::string> LogUploadStore::gunzip(std::string_view gzip, std::size_t maxBytes) {
    // zlib counts its input in a 32-bit field, so a larger size would be cut off by the cast
    // below.
    if (gzip.empty() || gzip.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());

    std::string inflated;
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        inflated.append(chunk.data(), chunk.size() - stream.avail_out);
        // Checked after each chunk, so a small file that inflates hugely exceeds the limit by at
        // most 16384 bytes before it is dropped. Exactly maxBytes is still accepted.
        if (inflated.size() > maxBytes) {
            status = Z_DATA_ERROR;
            break;
        }
        // A full output chunk may mean that more output is pending, so only unused space shows
        // that the input ran out.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_BUF_ERROR;  // the stream ends before its trailer
            break;
        }
    }
    // Leftover input, such as a second gzip member, also makes the stream unacceptable.
    const bool complete = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return complete ? std::optional<std::string>(std::move(inflated)) : std::nullopt;
}

std::optional<std::size_t> LogUploadStore::keep(const std::string& deviceId, std::string gzip, std::string& error) {
    const auto text = gunzip(gzip, kMaxInflatedBytes);
    if (!text) {
        error = "the file is not a complete gzip stream";
        return std::nullopt;
    }
    auto records = kit::parseJson(*text);
    if (!records || !records->is_array()) {
        error = "the file does not hold a JSON array";
        return std::nullopt;
    }
    for (const auto& record : *records) {
        if (!record.is_object()) {
            error = "an element of the array is not an event record";
            return std::nullopt;
        }
    }
    // Taken now because the records are moved away below.
    const std::size_t count = records->size();
    const std::lock_guard lock(mutex_);
    if (uploads_.size() == kKeptUploads) uploads_.pop_front();
    uploads_.push_back({deviceId, std::move(gzip), std::move(*records)});
    return count;
}

std::vector<LogUploadStore::Upload> LogUploadStore::uploads() const {
    const std::lock_guard lock(mutex_);
    return {uploads_.begin(), uploads_.end()};
}

}  // namespace sandbox
