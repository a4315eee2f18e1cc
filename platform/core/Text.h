#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Text operations that the client expects of the platform's string class. Texts are UTF-8
// std::string; where the platform counts characters or ranges, it counts UTF-16 code units, and
// the Utf16 helpers below do the same. Every function here keeps no state and may run on any
// thread.
//
// Invalid UTF-8: wherever text is decoded, each byte that does not belong to a well-formed
// sequence counts as one character U+FFFD (one UTF-16 unit). Such a character is never white
// space and never a digit.

namespace kit {

// printf-style formatting that ignores the process and thread locale: "%f" is always six
// decimals with a point, "%d" never groups digits. Any conversion of vsnprintf works
// ("%i", "%d", "%ld", "%lli", "%0.2f", "%0.1g", "%s", "%02x", ...).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// --- Readings of a text as a number or a truth value ------------------------------------------
// All four skip leading white space and line breaks (the trimWhitespaceAndNewlines set), then
// read as far as the text forms a number and ignore the rest.

// Optional sign and leading decimal digits; 0 when there are none ("", "abc", "-", "+x");
// INT_MAX / INT_MIN when the number does not fit.
int intValue(std::string_view text);

// The same as a 64-bit number, saturating at the int64_t limits.
std::int64_t integerValue(std::string_view text);

// Leading decimal floating number: [sign] digits [. digits] [e|E [sign] digits], where either the
// integer or the fraction digits may be missing but not both. Read with a point whatever the
// locale; 0 when there is no number; +-HUGE_VAL on overflow, 0 on underflow. Hexadecimal, "inf"
// and "nan" are not numbers here.
double doubleValue(std::string_view text);

// After the white space, an optional sign and any zeros: true when the next character is
// "Y", "y", "T", "t" or a digit 1-9, false otherwise ("", "0", "no", "0.5").
bool boolValue(std::string_view text);

// --- Comparing ----------------------------------------------------------------------------------

// Orders two texts as the platform's numeric search does: runs of ASCII digits compare by their
// value ("1.10" after "1.9", "007" equal to "7"), every other character by its code point; a text
// that is a prefix of the other orders first. Negative, zero or positive like strcmp.
int compareNumerically(std::string_view left, std::string_view right);

// --- Trimming ------------------------------------------------------------------------------------

// Removes, at both ends, U+0009 and the space separators (general category Zs: U+0020, U+00A0,
// U+1680, U+2000-U+200A, U+202F, U+205F, U+3000).
std::string trimWhitespace(std::string_view text);

// As trimWhitespace, and also the line breaks U+000A-U+000D, U+0085, U+2028 and U+2029.
std::string trimWhitespaceAndNewlines(std::string_view text);

// --- UTF-8 and UTF-16 ----------------------------------------------------------------------------

// A range of UTF-16 code units, as the platform reports ranges in a text.
struct Utf16Range {
    std::size_t location = 0;
    std::size_t length = 0;

    bool operator==(const Utf16Range&) const = default;
};

bool isValidUtf8(std::string_view text);

// Number of UTF-16 code units of the text: 1 per character of the Basic Multilingual Plane, 2 per
// character beyond it (emoji, rare CJK ideographs).
std::size_t utf16Length(std::string_view text);

// The part of the text covering the UTF-16 units [location, location + length), as the bytes of
// the text that cover it. Nothing when the range reaches past the end or when either end of it
// falls between the two halves of a surrogate pair (that half character has no UTF-8 form).
std::optional<std::string> utf16Substring(std::string_view text, std::size_t location,
                                          std::size_t length);

// UTF-8 to UTF-16 and back. Invalid UTF-8 bytes become U+FFFD; so do unpaired surrogates.
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);

// ASCII form of a text: ASCII characters stay, every other character (and every invalid byte)
// is replaced by one "?".
std::string toAsciiLossy(std::string_view text);

// First literal occurrence of needle (byte for byte, no normalisation), as a UTF-16 range of
// haystack. Nothing when needle does not occur, is empty or is not valid UTF-8.
std::optional<Utf16Range> findUtf16(std::string_view haystack, std::string_view needle);

// --- Searching, splitting and replacing --------------------------------------------------------

// The parts between the separators, left to right. An empty separator gives the whole text as
// the one part; a separator at either end gives an empty part there; an empty text gives one
// empty part.
std::vector<std::string> split(std::string_view text, std::string_view separator);

std::string join(std::span<const std::string> parts, std::string_view separator);

// Replaces every occurrence of needle, left to right, without overlap; the replacement is not
// searched again. An empty needle leaves the text as it is.
std::string replaceAll(std::string_view text, std::string_view needle,
                       std::string_view replacement);

// The platform's rule: an empty prefix, suffix or needle is never found, so these are false for
// it (unlike std::string_view::starts_with).
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view needle);

// Case mapping without the locale's rules (the root locale): full Unicode mapping through ICU, so
// "ß" upper-cases to "SS"; all-ASCII text takes a plain ASCII path. Invalid bytes become U+FFFD.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// True when the whole text matches the ECMAScript regular expression. Matching is byte-wise, so
// use patterns over ASCII classes. An invalid pattern matches nothing.
bool fullMatch(std::string_view text, std::string_view pattern);

// --- Percent-encoding ---------------------------------------------------------------------------

// Characters that stay as they are in a form value (RFC 3986 unreserved).
inline constexpr std::string_view kFormValueAllowedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// Characters that stay as they are in one path segment: unreserved and ",".
inline constexpr std::string_view kPathSegmentAllowedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~,";

// Every UTF-8 byte of the text that is not one of the ASCII characters in allowed becomes "%XX"
// (upper-case hex). Non-ASCII characters in allowed are ignored: those bytes are always escaped.
std::string percentEncode(std::string_view text, std::string_view allowed);

// Replaces every "%XX" by the byte it spells; "+" stays "+". Nothing when a "%" is not followed by
// two hex digits or when the result is not valid UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// --- Identifiers ---------------------------------------------------------------------------------

// A random (version 4) UUID in upper case, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" with Y one of
// 8, 9, A, B, from the kernel's random source.
std::string makeUuid();

}  // namespace kit
