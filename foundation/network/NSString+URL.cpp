#include "foundation/network/NSString+URL.h"

#include "platform/core/Text.h"

namespace URL {

std::string urlEncodedString(std::string_view text) {
    // A literal "%" is escaped to "%25", so every "%20" of the escaped text stands for a blank.
    return kit::replaceAll(kit::percentEncode(text, kit::kFormValueAllowedCharacters), "%20", "+");
}

std::optional<std::string> urlDecodedString(std::string_view text) {
    return kit::percentDecode(text);
}

}  // namespace URL
