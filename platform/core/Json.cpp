#include "platform/core/Json.h"

#include <cstdint>
#include <cstring>

namespace kit {
namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;

// Non-zero when some byte of `word` equals `byte` (a byte after a match may be flagged too, which
// only costs a closer look).
constexpr std::uint64_t holdsByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kEveryByte * byte);
    return (x - kEveryByte) & ~x & kHighBits;
}

// Whether the eight bytes at `p` may hold a quote or a bracket. Setting bit 0x20 turns '[' into
// '{' and ']' into '}', and no other byte into either.
bool mayHoldStructure(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (holdsByte(word, '"') | holdsByte(word | kCaseBits, '{') | holdsByte(word | kCaseBits, '}')) != 0;
}

// Measures the deepest nesting of arrays and objects outside string literals. String bodies are
// skipped with memchr, and the bytes between them (numbers, names, spaces) eight at a time, so the
// check costs little beside the parse.
bool withinDepth(std::string_view text, int maxDepth) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    while (p < end) {
        while (end - p >= 8 && !mayHoldStructure(p)) p += 8;
        if (p == end) break;
        switch (*p++) {
        case '"':
            for (;;) {
                const void* quote = std::memchr(p, '"', static_cast<std::size_t>(end - p));
                if (!quote) return true;  // unterminated: the parser will refuse it
                const char* q = static_cast<const char*>(quote);
                // The quote ends the string unless an odd run of backslashes escapes it.
                const char* b = q;
                while (b > p && b[-1] == '\\') --b;
                p = q + 1;
                if ((q - b) % 2 == 0) break;
            }
            break;
        case '[':
        case '{':
            if (++depth > maxDepth) return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, int maxDepth) {
    if (!withinDepth(text, maxDepth)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string toJsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* jsonMember(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace kit
