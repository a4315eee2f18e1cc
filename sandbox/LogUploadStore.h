#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The analytics event files the client uploads: each must be the gzip of the UTF-8 JSON text of
// an array of event records; an accepted file is kept (the most recent ones, in memory) with the
// device it came from. Thread-safe.
class LogUploadStore {
public:
    struct Upload {
        std::string deviceId;
        std::string gzip;   // the file as received
        kit::Json records;  // the array it holds
    };

    static constexpr std::size_t kKeptUploads = 100;
    // A file that inflates past this is refused rather than read on.
    static constexpr std::size_t kMaxInflatedBytes = 4u << 20;

    // Keeps the file and returns its number of records; nothing, with `error` set, when it is no
    // gzip of a JSON array of objects.
    std::optional<std::size_t> keep(const std::string& deviceId, std::string gzip, std::string& error);
    std::vector<Upload> uploads() const;

    // The inflated bytes of a gzip stream (one member, checked to its end), or nothing.
    static std::optional<std::string> gunzip(std::string_view gzip, std::size_t maxBytes);

private:
    mutable std::mutex mutex_;
    std::deque<Upload> uploads_;
};

}  // namespace sandbox
