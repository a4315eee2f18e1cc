/*
 * Turns text into unaccented Latin with one ICU transliterator shared by the callers. The UTF-8
 * input becomes an ICU string, is changed in place under a lock and is converted back.
 */
#include "platform/services/StringTransform.h"

#include "platform/core/Log.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace kit {
namespace {

// The steps run from left to right. Han characters become toned Latin, NFD splits a tone mark from
// its letter, the marks are removed, and NFC recomposes the rest. Without the NFD step, "ā" would
// be a single character and keep its mark.
constexpr const char* kMandarinLatinStrippingDiacritics =
    "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";

// One transliterator for the whole process. ICU does not promise that one instance may be used
// by two threads at once, so uses take turns.
class SharedTransliterator {
public:
    SharedTransliterator() {
        UErrorCode status = U_ZERO_ERROR;
        transliterator_.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8(kMandarinLatinStrippingDiacritics), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            transliterator_.reset();
            Log::line(std::string("text transform: ICU has no Mandarin-Latin transliterator: ") +
                      u_errorName(status));
        }
    }

    std::string apply(std::string_view text) {
        if (!transliterator_) return std::string(text);
        auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        {
            // The lock covers just the shared transliterator; the conversions on either side work
            // on local strings.
            std::lock_guard lock(mutex_);
            transliterator_->transliterate(unicode);
        }
        std::string result;
        unicode.toUTF8String(result);
        return result;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<icu::Transliterator> transliterator_;
};

}  // namespace

std::string StringTransform::mandarinLatinStrippingDiacritics(std::string_view text) {
    // Initialisation of a local static is thread-safe, so simultaneous first calls build one
    // instance.
    static SharedTransliterator transliterator;
    return transliterator.apply(text);
}

}  // namespace kit
