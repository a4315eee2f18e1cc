#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Dictionaries and arrays as they come from replies and files.
using Json = nlohmann::json;

// Nesting deeper than this is refused before parsing.
inline constexpr int kJsonMaxDepth = 256;

// Parses JSON text without exceptions. Returns nothing for malformed text, for text nested deeper
// than maxDepth, and for empty text.
std::optional<Json> parseJson(std::string_view text, int maxDepth = kJsonMaxDepth);

// Serialises compactly. Invalid UTF-8 in texts is replaced rather than raising.
std::string toJsonText(const Json& value);

// Typed reads of a member that leave the caller's default when the member is absent or of
// another type.
const Json* jsonMember(const Json& object, std::string_view key);

}  // namespace kit
