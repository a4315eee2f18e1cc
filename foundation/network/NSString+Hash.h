#pragma once

#include "foundation/network/ByteCoding.h"

#include <optional>
#include <string>
#include <string_view>

// Hexadecimal digests and HMACs of texts and files. Results are lower-case hex.
//
// The text forms hash the text's UTF-8 bytes up to the first zero byte, and an HMAC key is taken
// the same way.
namespace Hash {

std::string md5String(std::string_view text);
std::string sha1String(std::string_view text);
std::string sha256String(std::string_view text);
std::string sha512String(std::string_view text);

std::string hmacMD5StringWithKey(std::string_view text, std::string_view key);
std::string hmacSHA1StringWithKey(std::string_view text, std::string_view key);
std::string hmacSHA256StringWithKey(std::string_view text, std::string_view key);
std::string hmacSHA512StringWithKey(std::string_view text, std::string_view key);

// Digests of the file at the path; nothing when it cannot be opened or read.
std::optional<std::string> fileMD5Hash(std::string_view path);
std::optional<std::string> fileSHA1Hash(std::string_view path);
std::optional<std::string> fileSHA256Hash(std::string_view path);
std::optional<std::string> fileSHA512Hash(std::string_view path);

// Two lower-case hex digits ("%02x") per byte, in order.
std::string stringFromBytes(ByteCoding::ByteView bytes);

}  // namespace Hash
