#pragma once

#include "platform/core/Json.h"

#include <string>

// A developer aid: the field declarations that would hold a reply dictionary.
namespace ZVAddition {

// Writes to the console, as one text, a declaration per entry (a text, a boolean, an integer, a
// list or a dictionary field; "(null)" for anything else) and returns that text. Dictionaries
// inside, and those inside lists, print their own text first; a list is framed by "----<key>列表"
// lines. Anything but a dictionary gives an empty text.
std::string propertyCode(const kit::Json& dictionary);

}  // namespace ZVAddition
