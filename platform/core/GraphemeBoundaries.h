#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kit {

// Where the user-perceived characters of a UTF-8 text begin (Unicode extended grapheme clusters:
// a letter with its combining marks, an emoji sequence, a flag), as byte offsets in increasing
// order, with the text's size last; {0} for an empty text. A caret stops only at these offsets.
// Any thread.
std::vector<std::size_t> graphemeBoundaries(std::string_view text);

}  // namespace kit
