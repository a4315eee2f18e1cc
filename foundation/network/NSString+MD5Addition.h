#pragma once

#include "foundation/network/ByteCoding.h"

#include <optional>
#include <string>
#include <string_view>

// MD5 forms of a text and hex text to bytes.
namespace MD5Addition {

// Lower-case hex MD5 (32 digits) of the text's UTF-8 bytes; nothing for the empty text.
std::optional<std::string> string02XFromMD5(std::string_view text);

// The 16 raw MD5 bytes of the text's UTF-8 bytes.
ByteCoding::Bytes stringFromMD5(std::string_view text);

// The bytes written as hex digits in the text, in either case, blanks " " ignored. Nothing for an
// odd number of digits or a character that is not a hex digit; empty bytes for the empty text.
std::optional<ByteCoding::Bytes> toBytesData(std::string_view text);

}  // namespace MD5Addition
