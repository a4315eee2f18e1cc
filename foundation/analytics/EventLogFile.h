#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>

// The analytics event file in the Documents folder: the gzip stream of the UTF-8 JSON text of one
// array of records. A missing or 0-byte file holds no records. Replaced atomically on every write
// (0600). Not locked: the recorder serialises its use.
class EventLogFile {
public:
    static constexpr const char* kFileName = "eventInfo.gz";
    // A file that cannot be read is kept under its name followed by this, and "-2", "-3", ... when
    // that name is taken.
    static constexpr const char* kSetAsideSuffix = ".unreadable";

    // Removes the temporary files that killed writes of the file left (Files::removeStaleTemporaries).
    explicit EventLogFile(std::string name = kFileName);

    const std::string& name() const { return name_; }

    // The file's records, an array. A file that exists but cannot be read, decompressed or parsed
    // as a JSON array is reported on the console and moved aside; it then holds no records.
    kit::Json records() const;
    // The records of the file's bytes: an empty array for no bytes, nothing for bytes that are not
    // the gzip of a JSON array.
    static std::optional<kit::Json> recordsOf(std::string_view bytes);

    // The file's bytes as they are; nothing when there is no file (or it cannot be read).
    std::optional<std::string> bytes() const;
    bool exists() const;

    // Replaces the content with the records. Returns whether the file now holds them.
    bool write(const kit::Json& records) const;
    // Leaves the file with 0 bytes. Returns whether it is now empty.
    bool clear() const;

    // Moves the file aside (see kSetAsideSuffix) with a console line naming the reason.
    void setAside(std::string_view reason) const;

private:
    std::string name_;
};
