#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Coding;

// Writes an object's fields under keys into an archive (JSON text), which KeyedUnarchiver reads.
// Each value keeps its kind: an object (a text, an array or a dictionary; an absent text is
// written as nil), a 32- or 64-bit integer or a double. A key written twice keeps the last value.
//
//   const std::string data = kit::KeyedArchiver::archivedDataWithRootObject(shop);
class KeyedArchiver {
public:
    static constexpr const char* kArchiverName = "kit.KeyedArchiver";
    static constexpr int kVersion = 1;

    // The archive of the object: what its encodeWithCoder writes.
    static std::string archivedDataWithRootObject(const Coding& object);

    void encodeObject(const Json& object, std::string_view key);
    void encodeObject(const std::string& text, std::string_view key);
    void encodeObject(const std::optional<std::string>& text, std::string_view key);
    void encodeInt32(std::int32_t value, std::string_view key);
    void encodeInt64(std::int64_t value, std::string_view key);
    // A value that is not finite cannot be archived and is written as nil.
    void encodeDouble(double value, std::string_view key);

    // The archive of what has been encoded so far.
    std::string encodedData() const;

private:
    Json values_ = Json::object();
};

}  // namespace kit
