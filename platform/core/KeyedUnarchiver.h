#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Json.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Reads an archive that KeyedArchiver wrote. A key that is missing, or holds nil, reads as nil,
// 0 or 0.0. A key that holds another kind of value than asked for (a text read as an integer, an
// integer beyond 32 bits read as a 32-bit one) reads the same way and marks the archive as
// failed, so that unarchiveObjectWithData gives nothing rather than an object filled in part.
//
//   const auto shop = kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopModel>(data);
class KeyedUnarchiver {
public:
    // A reader of the archive; nothing when the data is not one.
    static std::optional<KeyedUnarchiver> forReadingWithData(std::string_view data);

    // A plainly constructed T filled from the archive; nothing when the data is not an archive
    // or a value in it is not of the kind T asked for.
    template <class T>
        requires std::derived_from<T, Coding> && std::default_initializable<T>
    static std::shared_ptr<T> unarchiveObjectWithData(std::string_view data) {
        auto coder = forReadingWithData(data);
        if (!coder) return nullptr;
        auto object = std::make_shared<T>();
        object->initWithCoder(*coder);
        return coder->failed() ? nullptr : object;
    }

    bool containsValueForKey(std::string_view key) const;

    // Any object; null when missing.
    Json decodeObject(std::string_view key);
    // A text; nothing when missing.
    std::optional<std::string> decodeString(std::string_view key);
    // An array; empty when missing.
    Json decodeArray(std::string_view key);
    std::int32_t decodeInt32(std::string_view key);
    std::int64_t decodeInt64(std::string_view key);
    // Any number.
    double decodeDouble(std::string_view key);

    // Whether a value had another kind than asked for; the first such key and why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    explicit KeyedUnarchiver(Json values) : values_(std::move(values)) {}
    // The value of the key; null when it is missing or nil.
    const Json* value(std::string_view key) const;
    void fail(std::string_view key, std::string_view expected);

    Json values_;
    std::string error_;
};

}  // namespace kit
