/*
 * Stores event records under a file name, leaving paths and disk access to ZVFileManeger.
 * records() reads the bytes and decodes them with recordsOf; when either step fails on an existing
 * file, setAside renames it, so the next write does not replace the unreadable data.
 */
#include "foundation/analytics/EventLogFile.h"

#include "foundation/analytics/ZVFileManeger.h"
#include "foundation/analytics/ZVGzipUtility.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

#include <filesystem>
#include <system_error>
#include <utility>

EventLogFile::EventLogFile(std::string name) : name_(std::move(name)) {
    if (!kit::Runtime::exists()) return;
    if (const auto path = ZVFileManeger::pathForName(name_)) kit::Files::removeStaleTemporaries(*path);
}

std::optional<kit::Json> EventLogFile::recordsOf(std::string_view bytes) {
    // Zero bytes are what clear() leaves behind and are not a gzip stream, so they are answered
    // before decompression.
    if (bytes.empty()) return kit::Json::array();
    const auto text = ZVGzipUtility::decompressData(bytes);
    if (!text) return std::nullopt;
    auto records = kit::parseJson(*text);
    if (!records || !records->is_array()) return std::nullopt;
    return records;
}

kit::Json EventLogFile::records() const {
    const auto data = bytes();
    if (!data) {
        // bytes() returns nothing both for a missing file and for an unreadable one; only the
        // latter is there to be moved.
        if (exists()) setAside("it cannot be read");
        return kit::Json::array();
    }
    auto records = recordsOf(*data);
    if (!records) {
        setAside("it is not the gzip of a JSON array");
        return kit::Json::array();
    }
    return std::move(*records);
}

std::optional<std::string> EventLogFile::bytes() const { return ZVFileManeger::readFile(name_); }

bool EventLogFile::exists() const {
    const auto path = ZVFileManeger::pathForName(name_);
    return path && kit::Files::exists(*path);
}

bool EventLogFile::write(const kit::Json& records) const { return ZVFileManeger::writeToFile(records, name_); }

bool EventLogFile::clear() const { return ZVFileManeger::deleteFile(name_); }

void EventLogFile::setAside(std::string_view reason) const {
    const auto path = ZVFileManeger::pathForName(name_);
    if (!path) return;
    std::filesystem::path aside = std::filesystem::path(*path).concat(kSetAsideSuffix);
    // Each try starts again from the original path, so suffixes do not pile up: after
    // "eventInfo.gz.unreadable" comes "eventInfo.gz.unreadable-2".
    for (int n = 2; kit::Files::exists(aside); ++n) {
        aside = std::filesystem::path(*path).concat(kit::format("%s-%d", kSetAsideSuffix, n));
    }
    // With an error code the rename reports failure without throwing, and the file then stays
    // where it was.
    std::error_code error;
    std::filesystem::rename(*path, aside, error);
    if (error) {
        kit::Log::line(kit::format("%s: %.*s, and it cannot be moved aside (%s)", name_.c_str(),
                                   static_cast<int>(reason.size()), reason.data(), error.message().c_str()));
        return;
    }
    kit::Log::line(kit::format("%s: %.*s; kept as %s, starting a new file", name_.c_str(),
                               static_cast<int>(reason.size()), reason.data(), aside.filename().c_str()));
}
