/*
 * Converts between bytes, text, Base64 and hex, keeping no state beyond constant tables. The
 * Base64 decoding table is derived from the encoding alphabet at compile time, so the two
 * directions cannot disagree. Encoding and decoding both work on whole groups first, three bytes
 * to four characters, and treat the shorter tail separately.
 */
#include "foundation/network/ByteCoding.h"

#include <array>

namespace ByteCoding {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::int8_t kNotBase64 = -1;

// Inverts the alphabet: the entry for a character is its position, so "A" gives 0 and "/" gives
// 63, and every other byte keeps kNotBase64.
constexpr std::array<std::int8_t, 256> makeBase64Table() {
    std::array<std::int8_t, 256> table{};
    table.fill(kNotBase64);
    for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr std::array<std::int8_t, 256> kBase64Values = makeBase64Table();

}  // namespace

// The view borrows the text's memory, so the text must outlive it.
ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string base64Encode(ByteView bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form one 24-bit number that is read back as four 6-bit indexes: "Man"
        // becomes 19, 22, 5, 46, which is "TWFu".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One left-over byte fills two characters, the second padded with zero bits: "M" becomes
    // "TQ==".
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Stops at two, so a third "=" stays in the body and fails the table lookup.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = text.substr(0, text.size() - padding);

    // Whole quads first, straight into a buffer of the final size, then the padded tail.
    Bytes out(body.size() * 3 / 4);
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be a negative
    // index.
    auto value = [](char c) { return kBase64Values[static_cast<unsigned char>(c)]; };
    std::size_t in = 0;
    std::size_t at = 0;
    for (; in + 4 <= body.size(); in += 4) {
        const std::int8_t a = value(body[in]), b = value(body[in + 1]), c = value(body[in + 2]),
                          d = value(body[in + 3]);
        // One test for all four: kNotBase64 is the only negative entry.
        if ((a | b | c | d) < 0) return std::nullopt;  // also a third "=" or one inside the text
        const std::uint32_t bits = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12 |
                                   static_cast<std::uint32_t>(c) << 6 | static_cast<std::uint32_t>(d);
        out[at++] = static_cast<std::uint8_t>(bits >> 16);
        out[at++] = static_cast<std::uint8_t>(bits >> 8);
        out[at++] = static_cast<std::uint8_t>(bits);
    }
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (; in < body.size(); ++in) {
        const std::int8_t v = value(body[in]);
        if (v == kNotBase64) return std::nullopt;
        // For "TWE=" the body is 19, 22, 4. After two characters 12 bits are held and the top 8
        // give 77 ("M"); the third brings the remaining 4 to 10, and the next 8 give 97 ("a").
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            // Bits already written stay in the upper part of the number, so the mask keeps just
            // the current byte.
            out[at++] = static_cast<std::uint8_t>((bits >> bitCount) & 0xFF);
        }
    }
    out.resize(at);
    return out;
}

std::string hexEncode(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // High half first: 0xAF becomes "af".
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0x0F];
    }
    return out;
}

}  // namespace ByteCoding
