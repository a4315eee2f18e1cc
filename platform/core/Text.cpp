/*
 * Turns UTF-8 text into numbers, ranges, converted copies and encoded forms without letting the
 * process locale change the result. Trimming, counting, slicing and the conversions from UTF-8
 * step through the text with decodeAt, so they agree on where a character starts and take
 * malformed bytes one at a time. The number readings skip white space with the same decoder, then
 * look at plain ASCII bytes. Formatting and floating-point reading borrow a "C" locale object that
 * is kept per thread, which is the one thing that outlives a call. No function needs another to be
 * called first.
 */
#include "platform/core/Text.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>
#include <regex>

namespace kit {

namespace {

// --- Locale --------------------------------------------------------------------------------------

// The "C" locale object of the calling thread, made on first use and freed when the thread ends.
// It is only ever installed for the duration of one call, so it is never in use when freed.
class ThreadCLocale {
public:
    // newlocale gives null on failure; the null is kept, and the users of current() test for it
    // before relying on the locale.
    ThreadCLocale() : locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {}
    ~ThreadCLocale() {
        // freelocale must not be given a null handle, so a failed creation is skipped here.
        if (locale_ != static_cast<locale_t>(nullptr)) freelocale(locale_);
    }
    // A copy would hold the same handle and free it a second time.
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

    locale_t get() const { return locale_; }

    // The returned handle belongs to the thread's instance: callers must not free it or keep it
    // beyond the end of the thread.
    static locale_t current() {
        thread_local const ThreadCLocale instance;
        return instance.get();
    }

private:
    locale_t locale_;
};

// Installs the "C" locale on the calling thread for the lifetime of the object.
class ScopedCLocale {
public:
    // uselocale returns the locale that was in force, which is kept for the destructor. If no "C"
    // object could be made, nothing is switched and the call runs under the thread's own locale.
    ScopedCLocale() {
        const locale_t c = ThreadCLocale::current();
        if (c != static_cast<locale_t>(nullptr)) previous_ = uselocale(c);
    }
    ~ScopedCLocale() {
        // Null means that nothing was installed. A thread that had no locale of its own gets back
        // the special global handle, which is not null, so it follows the process locale again.
        if (previous_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
    }
    // A copy would restore the earlier locale twice, possibly after another one had been
    // installed.
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

// --- UTF-8 ---------------------------------------------------------------------------------------

constexpr char32_t kReplacementCharacter = 0xFFFD;

// One decoding step. The flag is needed because a text may really contain U+FFFD, which then looks
// like the replacement value but is valid and takes three bytes. The size is at least 1, so loops
// that add it to their index always advance.
struct CodePoint {
    char32_t value;
    std::size_t size;  // bytes taken from the text
    bool valid;
};

// Decodes the character that starts at text[i] (i < text.size()). A byte that does not start a
// well-formed sequence gives U+FFFD and takes one byte.
CodePoint decodeAt(std::string_view text, std::size_t i) {
    // char may be signed, which would make bytes from 0x80 up negative and break the range tests
    // below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1, true};

    constexpr CodePoint invalid{kReplacementCharacter, 1, false};
    std::size_t trailing = 0;
    char32_t value = 0;
    unsigned char low = 0x80;   // allowed range of the first trailing byte; the others
    unsigned char high = 0xBF;  // are always 0x80-0xBF
    // 0xC0 and 0xC1 are left out because they could only spell overlong forms of ASCII; like stray
    // trailing bytes and 0xF5-0xFF, they end up in the invalid branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return invalid;
    }
    // The remaining length includes the lead byte, so it must exceed the trailing count. For E2 82
    // at the end of a text, 2 <= 2 makes the lead invalid, and the next step finds 82 invalid too:
    // two replacement characters.
    if (text.size() - i <= trailing) return invalid;
    for (std::size_t k = 1; k <= trailing; ++k) {
        const unsigned char b = byte(i + k);
        if (b < low || b > high) return invalid;
        // The narrowed range holds for the first trailing byte alone, so it is widened again for
        // the rest.
        low = 0x80;
        high = 0xBF;
        // Each trailing byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3Fu);
    }
    return {value, trailing + 1, true};
}

// Characters beyond U+FFFF need a surrogate pair. An invalid byte arrives here as U+FFFD and so
// counts as one unit.
std::size_t utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Writes the shortest form, for example U+20AC as E2 82 AC. Surrogate values are not checked for,
// so the caller has to combine or replace them first, as fromUtf16 does.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// --- Character sets ------------------------------------------------------------------------------

bool isWhitespace(const CodePoint& c) {
    // Tab is tested by itself because Unicode classes it as a control character, not as a space
    // separator. The valid flag keeps malformed bytes from being trimmed away.
    return c.valid && (c.value == 0x09 || u_charType(static_cast<UChar32>(c.value)) ==
                                              U_SPACE_SEPARATOR);
}

bool isWhitespaceOrNewline(const CodePoint& c) {
    if (!c.valid) return false;
    const char32_t v = c.value;
    return (v >= 0x0A && v <= 0x0D) || v == 0x85 || v == 0x2028 || v == 0x2029 ||
           isWhitespace(c);
}

// Works in one forward pass, since characters are decoded from their lead byte. `first` stays at
// text.size() until a character to keep is found, and `end` moves past each such character, so
// inner white space survives: " a b " gives first 1 and end 4, hence "a b".
template <typename Member>
std::string trimWith(std::string_view text, Member member) {
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = decodeAt(text, i);
        if (!member(c)) {
            if (first == text.size()) first = i;
            end = i + c.size;
        }
        i += c.size;
    }
    // Reached with an empty text or one made up entirely of characters to trim.
    if (first == text.size()) return {};
    return std::string(text.substr(first, end - first));
}

// --- Number readings -----------------------------------------------------------------------------

std::size_t skipLeadingSpace(std::string_view text) {
    // The result is a byte index, equal to text.size() when nothing but white space is there;
    // callers therefore test the bound before reading at it.
    std::size_t i = 0;
    while (i < text.size()) {
        const CodePoint c = decodeAt(text, i);
        if (!isWhitespaceOrNewline(c)) break;
        i += c.size;
    }
    return i;
}

// Compares the range directly because std::isdigit is undefined for negative char values, which
// UTF-8 bytes can be.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads sign and digits after the white space and stops at the first other byte, so "12px" gives
// 12. With no digits the magnitude stays 0. A value out of range is clamped instead of wrapping.
template <typename Int>
Int leadingInteger(std::string_view text) {
    using Limits = std::numeric_limits<Int>;
    std::size_t i = skipLeadingSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Magnitudes are gathered unsigned; the negative limit is one larger than the positive one.
    const unsigned long long limit =
        static_cast<unsigned long long>(Limits::max()) + (negative ? 1u : 0u);
    unsigned long long magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = static_cast<unsigned long long>(text[i] - '0');
        // Tests before multiplying, so the arithmetic cannot overflow. For a positive 32-bit int
        // with magnitude 214748364, the digit 7 gives (2147483647 - 7) / 10 = 214748364 and is
        // accepted, while 8 gives 214748363 and saturates.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;  // saturated; the remaining digits do not matter
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<Int>(magnitude);
    // The negative limit, 2147483648 for a 32-bit int, does not fit the positive range, so it
    // cannot be cast and then negated. The exact minimum and a saturated value both leave here.
    if (magnitude == limit) return Limits::min();
    return -static_cast<Int>(magnitude);
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    // Returns the start index unchanged when no digit is there, which is how callers detect an
    // empty run.
    return i;
}

// --- Percent-encoding ----------------------------------------------------------------------------

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // -1 marks a character that is not a hex digit; percentDecode rejects the text on it.
    return -1;
}

constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// --- Randomness ----------------------------------------------------------------------------------

template <std::size_t N>
void fillRandom(std::array<unsigned char, N>& bytes) {
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues from what is already filled. Any other failure leaves the loop and keeps the bytes
    // obtained so far.
    std::size_t filled = 0;
    while (filled < N) {
        const ssize_t got = getrandom(bytes.data() + filled, N - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (filled == N) return;
    std::random_device device;  // the kernel call is unavailable: fall back to the library's
    for (; filled < N; ++filled) bytes[filled] = static_cast<unsigned char>(device());
}

}  // namespace

// --- Formatting ----------------------------------------------------------------------------------

std::string format(const char* fmt, ...) {
    // Must stay in scope over both vsnprintf calls, so that the measured length and the final text
    // come from the same locale.
    const ScopedCLocale cLocale;
    std::array<char, 256> stack{};
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf uses up `args`; a second pass needs its own copy, taken beforehand.
    va_copy(again, args);
    const int needed = std::vsnprintf(stack.data(), stack.size(), fmt, args);
    va_end(args);
    std::string out;
    // `needed` leaves out the terminating NUL, so 255 characters still fit the stack buffer and
    // 256 take the second pass. A negative result, an encoding or format error, matches neither
    // branch and gives an empty text.
    if (needed >= 0 && static_cast<std::size_t>(needed) < stack.size()) {
        out.assign(stack.data(), static_cast<std::size_t>(needed));
    } else if (needed > 0) {
        out.resize(static_cast<std::size_t>(needed));
        // The extra one is for the NUL, which lands on the string's own terminator.
        std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    }
    va_end(again);
    return out;
}

// --- Readings ------------------------------------------------------------------------------------

int intValue(std::string_view text) { return leadingInteger<int>(text); }

std::int64_t integerValue(std::string_view text) { return leadingInteger<std::int64_t>(text); }

// Marks out the number by hand before converting it, because strtod would also accept hexadecimal,
// "inf" and "nan". For "0x10" the span ends before the "x", so the result is 0.
double doubleValue(std::string_view text) {
    const std::size_t start = skipLeadingSpace(text);
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t integerStart = i;
    i = skipDigits(text, i);
    bool hasDigits = i > integerStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = i + 1;
        const std::size_t fractionEnd = skipDigits(text, fractionStart);
        // A point counts only with digits on at least one side: "5." and ".5" are numbers, while
        // "." leaves hasDigits false and gives 0.
        if (hasDigits || fractionEnd > fractionStart) {
            hasDigits = true;
            i = fractionEnd;
        }
    }
    if (!hasDigits) return 0.0;
    // Looks ahead with a separate index, so that "3e+x" falls back to 3 with `i` still before the
    // "e".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const std::size_t exponentEnd = skipDigits(text, e);
        if (exponentEnd > e) i = exponentEnd;  // an exponent without digits is not part of it
    }
    // The span holds only sign, digits, point and exponent, so the "C" locale reads it exactly.
    const std::string number(text.substr(start, i - start));
    const locale_t c = ThreadCLocale::current();
    // Without a locale object (out of memory) the digits are still read, under the thread's locale.
    if (c == static_cast<locale_t>(nullptr)) return std::strtod(number.c_str(), nullptr);
    return strtod_l(number.c_str(), nullptr, c);
}

// Walks both texts together, with one index for each because equal digit runs can differ in
// length. "1.10" against "1.9" matches "1" and ".", then finds the run "10" longer than "9" and
// returns 1.
int compareNumerically(std::string_view left, std::string_view right) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The run of digits at `at`, without its leading zeros; `at` moves past the run.
    const auto digitRun = [&](std::string_view text, std::size_t& at) {
        const auto start = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        // One digit is kept, so "000" and "0" both reduce to "0" and compare equal.
        auto run = text.substr(start, at - start);
        while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
        return run;
    };
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        if (isDigit(left[l]) && isDigit(right[r])) {
            const auto a = digitRun(left, l);
            const auto b = digitRun(right, r);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order like their digits. Nothing is converted, so runs of any length compare without
            // overflow.
            if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
            if (const int order = a.compare(b); order != 0) return order < 0 ? -1 : 1;
            // digitRun has already moved both indices past their runs.
            continue;
        }
        // UTF-8 byte order is code point order.
        const auto a = static_cast<unsigned char>(left[l++]);
        // A digit facing a non-digit is compared here as well, as an ordinary byte. The unsigned
        // casts keep non-ASCII bytes above ASCII.
        const auto b = static_cast<unsigned char>(right[r++]);
        if (a != b) return a < b ? -1 : 1;
    }
    // At least one text is used up and everything before was equal, so the text with something
    // left orders last.
    if (l < left.size()) return 1;
    return r < right.size() ? -1 : 0;
}

bool boolValue(std::string_view text) {
    std::size_t i = skipLeadingSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    // Only white space, a sign or zeros were found, as in "", "-" or "00". This test also guards
    // the read that follows.
    if (i == text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// --- Trimming ------------------------------------------------------------------------------------

std::string trimWhitespace(std::string_view text) { return trimWith(text, isWhitespace); }

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return trimWith(text, isWhitespaceOrNewline);
}

// --- UTF-8 and UTF-16 ----------------------------------------------------------------------------

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII, the common case of replies, eight bytes at a time.
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            // memcpy reads the word from any alignment. The mask tests the top bit of each byte,
            // so the machine's byte order does not matter.
            std::memcpy(&word, text.data() + i, sizeof word);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        // The fast loop can stop exactly at the end, and decodeAt needs an index inside the text.
        // After one decoded character the fast loop is tried again.
        if (i >= text.size()) break;
        const CodePoint c = decodeAt(text, i);
        if (!c.valid) return false;
        i += c.size;
    }
    return true;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = decodeAt(text, i);
        units += utf16Units(c.value);
        i += c.size;
    }
    return units;
}

std::optional<std::string> utf16Substring(std::string_view text, std::size_t location,
                                          std::size_t length) {
    // Keeps location + length from wrapping round to a small end that would look valid.
    if (length > std::numeric_limits<std::size_t>::max() - location) return std::nullopt;
    const std::size_t end = location + length;
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t startByte = kNone;
    std::size_t units = 0;
    std::size_t i = 0;
    // `units` is the number of UTF-16 units before byte `i`. For "a", an emoji and "b" it runs 0,
    // 1, 3, 4, so location 1 with length 2 returns the emoji's four bytes, while location 2 is
    // stepped over and never sets startByte.
    while (units <= end) {
        if (units == location) startByte = i;
        // Tested after the start, so an empty range on a character boundary gives an empty text,
        // and before the end-of-text test, so a range may reach exactly to the end.
        if (units == end) {
            if (startByte == kNone) return std::nullopt;
            return std::string(text.substr(startByte, i - startByte));
        }
        if (i == text.size()) break;
        const CodePoint c = decodeAt(text, i);
        units += utf16Units(c.value);
        i += c.size;
    }
    return std::nullopt;  // past the end, or an end inside a surrogate pair
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    // The byte count is an upper bound, as no character has more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = decodeAt(text, i);
        if (c.value >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves of ten: U+1F600
            // leaves 0xF600, which gives 0xD83D and 0xDE00.
            const char32_t v = c.value - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c.value));
        }
        i += c.size;
    }
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A pair is a high half directly followed by a low one; the length test must come before
        // the look at the next unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Reverses the split in toUtf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The low half is then skipped so that it is not read again as unpaired.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only the lone half is consumed, so the unit after it is still converted normally.
            appendUtf8(out, kReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string toAsciiLossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = decodeAt(text, i);
        // One "?" stands for a whole character, so a two-byte "é" shortens the text by one byte.
        out.push_back(c.valid && c.value < 0x80 ? static_cast<char>(c.value) : '?');
        i += c.size;
    }
    return out;
}

std::optional<Utf16Range> findUtf16(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || !isValidUtf8(needle)) return std::nullopt;
    // The search yields a byte offset, which the return converts by counting units: "1" in "é1" is
    // found at byte 2 but has location 1.
    const std::size_t at = haystack.find(needle);
    if (at == std::string_view::npos) return std::nullopt;
    // A valid needle starts with a lead byte, which no sequence of the haystack can swallow, so
    // the bytes before it decode on their own exactly as they do in the whole haystack.
    return Utf16Range{utf16Length(haystack.substr(0, at)), utf16Length(needle)};
}

// --- Searching, splitting and replacing --------------------------------------------------------

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    // find would match an empty separator at the same position again and again, and the loop would
    // not end.
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The rest after the last separator is added even when empty, so there is one more part than
    // separators found: "a,,b" gives "a", "" and "b".
    parts.emplace_back(text.substr(start));
    return parts;
}

// Undoes split for the same non-empty separator. An empty list gives an empty text, the same as a
// list holding one empty part.
std::string join(std::span<const std::string> parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view needle,
                       std::string_view replacement) {
    // As in split, an empty needle would keep the loop from advancing.
    if (needle.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, start)) {
        out.append(text.substr(start, at - start));
        out.append(replacement);
        // Continues in the original text behind the match, so replacing "aa" by "b" in "aaa" gives
        // "ba".
        start = at + needle.size();
    }
    out.append(text.substr(start));
    return out;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return !suffix.empty() && text.ends_with(suffix);
}

bool contains(std::string_view text, std::string_view needle) {
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

std::string toUpper(std::string_view text) {
    std::string out;
    if (isAscii(text)) {
        out.reserve(text.size());
        for (const char c : text) {
            out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        }
        return out;
    }
    // Maps the text as a whole, since one character can become several. The root locale keeps
    // language rules out, such as the Turkish dotted capital I. toUTF8String appends, so `out`
    // must still be empty here.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::string toLower(std::string_view text) {
    std::string out;
    if (isAscii(text)) {
        out.reserve(text.size());
        for (const char c : text) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        return out;
    }
    // Whole-text mapping matters here too: lower-casing a Greek capital sigma depends on whether
    // it ends a word.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

bool fullMatch(std::string_view text, std::string_view pattern) {
    try {
        // The pattern is compiled on each call, which a caller in a tight loop pays for every
        // time. Both construction and matching can throw regex_error, so both stand inside the
        // try.
        const std::regex expression(pattern.begin(), pattern.end(), std::regex::ECMAScript);
        return std::regex_match(text.begin(), text.end(), expression);
    } catch (const std::regex_error&) {
        return false;  // a malformed pattern, or one too complex for the text
    }
}

// --- Percent-encoding ----------------------------------------------------------------------------

std::string percentEncode(std::string_view text, std::string_view allowed) {
    // A lookup table over ASCII. "%" has no special treatment: unless it is allowed it is escaped
    // like other bytes, so encoding "a%20" again gives "a%2520".
    std::array<bool, 128> keep{};
    for (const char c : allowed) {
        const auto b = static_cast<unsigned char>(c);
        if (b < keep.size()) keep[b] = true;
    }
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < keep.size() && keep[b]) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // The high four bits come first: a space, 0x20, becomes "%20", and "é", the bytes C3
            // A9, becomes "%C3%A9".
            out.push_back(kUpperHexDigits[b >> 4]);
            out.push_back(kUpperHexDigits[b & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // The count includes the "%" itself, so three is the least that leaves room for both
        // digits.
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195, the byte 0xC3.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Can only be checked once everything is decoded, because one character may be spread over
    // several escapes: in "%C3%A9" neither byte is valid alone.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

// --- Identifiers ---------------------------------------------------------------------------------

std::string makeUuid() {
    std::array<unsigned char, 16> bytes{};
    fillRandom(bytes);
    // Replaces the upper four bits, so the third group begins with "4": 0xFF becomes 0x4F.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Fixes the top two bits at 10, which limits the first digit of the fourth group to 8, 9, A or
    // B: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters with
        // the four dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kUpperHexDigits[bytes[i] >> 4]);
        out.push_back(kUpperHexDigits[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace kit
