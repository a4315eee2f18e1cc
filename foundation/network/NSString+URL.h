#pragma once

#include <optional>
#include <string>
#include <string_view>

// Form-style percent encoding of texts.
namespace URL {

// Over the UTF-8 bytes: a blank becomes "+", ASCII letters, digits and "-", ".", "_", "~" stay,
// every other byte becomes "%" and two upper-case hex digits.
std::string urlEncodedString(std::string_view text);

// Replaces every "%" escape by the byte it spells; "+" stays as it is, so this does not undo
// urlEncodedString for blanks. Nothing when an escape is malformed or the result is not UTF-8.
std::optional<std::string> urlDecodedString(std::string_view text);

}  // namespace URL
