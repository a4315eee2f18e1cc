#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// Reading the sample data files of the sandbox's data folder.
class SampleFile {
public:
    // The JSON object in the file, or nothing with `error` set to one line naming the file.
    static std::optional<kit::Json> readObject(const std::filesystem::path& file, std::string& error);

    // Typed members of a data record; `fallback` when the member is absent or of another type.
    static std::string text(const kit::Json& record, std::string_view key, std::string fallback = {});
    static double number(const kit::Json& record, std::string_view key, double fallback = 0);
    static std::int64_t integer(const kit::Json& record, std::string_view key, std::int64_t fallback = 0);
};

}  // namespace sandbox
