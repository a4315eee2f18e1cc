/*
 * Finds caret positions by running ICU's character break iterator over the UTF-8 bytes. Where ICU
 * cannot be used, or the text is too long for its 32-bit indexes, it falls back to code point
 * starts, so the caller still gets a usable list.
 */
#include "platform/core/GraphemeBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <limits>
#include <memory>

namespace kit {

namespace {

// One code point a step: the fallback when ICU cannot break the text.
std::vector<std::size_t> codePointBoundaries(std::string_view text) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes look like 10xxxxxx. In "é" (C3 A9) the first byte gives C0 and is
        // kept, the second gives 80 and is skipped.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
    }
    // A text that starts with a stray continuation byte would otherwise lack offset 0.
    if (offsets.empty() || offsets.front() != 0) offsets.insert(offsets.begin(), 0);
    offsets.push_back(text.size());
    return offsets;
}

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

}  // namespace

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    if (text.empty()) return {0};
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return codePointBoundaries(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // One status serves both calls, as ICU functions do nothing when handed a failure.
    if (U_FAILURE(status) || !utext || !breaks) return codePointBoundaries(text);
    breaks->setText(utext.get(), status);
    if (U_FAILURE(status)) return codePointBoundaries(text);
    // Over UTF-8 text, ICU's indexes are byte offsets.
    std::vector<std::size_t> offsets{0};
    for (int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next()) {
        const auto offset = static_cast<std::size_t>(at);
        // Keeps the offsets strictly increasing and within the text.
        if (offset > offsets.back() && offset <= text.size()) offsets.push_back(offset);
    }
    if (offsets.back() != text.size()) offsets.push_back(text.size());
    return offsets;
}

}  // namespace kit
