#pragma once

#include <string>
#include <string_view>

namespace kit {

// The platform's text transliterations, through ICU. Thread-safe.
class StringTransform {
public:
    // Mandarin to Latin followed by stripping diacritics: Chinese characters become their
    // lower-case Mandarin syllables without tone marks, separated by single spaces ("家政" gives
    // "jia zheng"); other text keeps its characters, less their diacritics. The transliterator is
    // made once per process, on first use. Should ICU fail to provide it, texts come back as
    // they are.
    static std::string mandarinLatinStrippingDiacritics(std::string_view text);
};

}  // namespace kit
