#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <string_view>

// Colours from a 0xRRGGBB number or from a hex text such as "#44C0FE". Every colour of the client
// written as hex text goes through here.
namespace ZV {

// Red from bits 16-23, green from bits 8-15, blue from bits 0-7, each over 255 in single precision.
kit::Color colorWithHex(std::uint32_t hex, float alpha = 1.0f);

// Blanks and line breaks around the text are trimmed; an optional "0X" (either case) and then an
// optional "#" are dropped; exactly six hex digits remain or the colour is clear. A pair that is
// not a hexadecimal number makes the whole colour clear.
kit::Color colorWithHexString(std::string_view text, double alpha = 1.0);

}  // namespace ZV
