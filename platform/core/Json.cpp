#include "platform/core/Json.h"

#include <cstring>

namespace kit {
namespace {

// Measures the deepest nesting of arrays and objects outside string literals. String bodies,
// most of a reply's bytes, are skipped with memchr.
bool withinDepth(std::string_view text, int maxDepth) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    while (p < end) {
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
