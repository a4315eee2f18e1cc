/*
 * Builds colours from six-digit RRGGBB values, given as a number or as text, scaling each
 * component to 0 ... 1; text of another form gives the clear colour.
 */
#include "foundation/ui/UIColor+ZV.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace ZV {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

float component(unsigned value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

kit::Color colorWithHex(std::uint32_t hex, float alpha) {
    // 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0. Bits above the lowest 24 are
    // ignored; opacity comes only from alpha.
    return {component((hex >> 16) & 0xFF), component((hex >> 8) & 0xFF), component(hex & 0xFF), alpha};
}

kit::Color colorWithHexString(std::string_view text, double alpha) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string digits(text);
    // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
    // can hold.
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (digits.size() <= 5) return kit::Color::clear();

    std::string_view rest = digits;
    // The prefixes are tried one after the other, so "0xFF8000", "#FF8000" and even "0x#FF8000"
    // give the same colour. The text is upper case by now, so "0X" also covers "0x".
    if (rest.starts_with("0X")) rest.remove_prefix(2);
    if (rest.starts_with("#")) rest.remove_prefix(1);
    if (rest.size() != 6) return kit::Color::clear();

    std::array<unsigned, 3> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto high = hexDigit(rest[2 * i]);
        const auto low = hexDigit(rest[2 * i + 1]);
        // One bad digit rejects the whole text, so no colour is built from the pairs already read.
        if (!high || !low) return kit::Color::clear();
        pairs[i] = static_cast<unsigned>(*high * 16 + *low);
    }
    return {component(pairs[0]), component(pairs[1]), component(pairs[2]), alpha};
}

}  // namespace ZV
