#pragma once

#include <string>
#include <string_view>

// SHA-1 forms and Base64 of a text.
namespace Encrypto {

// Lower-case hex SHA-1 (40 digits) of all the text's UTF-8 bytes.
std::string sha1(std::string_view text);

// Standard Base64 with "=" padding of the text converted to ASCII: every character outside ASCII
// (and every byte that is not part of a well-formed UTF-8 character) becomes "?".
std::string base64(std::string_view text);

// Standard Base64 of the 20 raw SHA-1 bytes of all the text's UTF-8 bytes.
std::string sha1_base64(std::string_view text);

}  // namespace Encrypto
