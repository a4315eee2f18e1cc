#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Byte buffers and the text forms the crypto tools speak: Base64 and hex.
namespace ByteCoding {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text as they stand (UTF-8 for the client's texts).
ByteView bytesOf(std::string_view text);
// The bytes as a text, unchanged; check them with isValidUtf8 where it matters.
std::string textOf(ByteView bytes);

// Standard Base64 (A-Z a-z 0-9 + /) with "=" padding and no line breaks.
std::string base64Encode(ByteView bytes);
// Strict decoding: only the alphabet, a length that is a multiple of 4 and at most two "=" at
// the end. Anything else (a line break, a blank, a stray "=") gives nothing.
std::optional<Bytes> base64Decode(std::string_view text);

// Two lower-case hex digits per byte, in order.
std::string hexEncode(ByteView bytes);

}  // namespace ByteCoding
