/*
 * Exercises the text helpers on UTF-8 strings: formatting, reading numbers and booleans,
 * comparing, trimming, UTF-16 positions, splitting, replacing, case, regular expressions,
 * percent-encoding and UUIDs. The usual shape is a local table of inputs and expected results with
 * a loop over it, where SCOPED_TRACE names the row that failed. The non-ASCII literals are
 * compared byte for byte, so source and literals must both be UTF-8. The locale tests change
 * process or thread state, which their fixture puts back; the concurrency test collects its
 * results in per-thread counters that are read after the joins.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

// --- Formatting --------------------------------------------------------------------------------

TEST(TextFormatTest, ConversionsTheClientUses) {
    const struct {
        // The format calls run while the table is being built, so this already holds the result
        // and the loop only compares. The smallest 64-bit value is written as a subtraction
        // because 9223372036854775808 without its sign does not fit a long long.
        std::string actual;
        // Float arguments widen to double, so %f shows the nearest float: 116.397f prints as
        // 116.397003. 0.25 is exact in binary, so %0.1g meets a true tie and rounds to the even
        // digit, 0.2.
        std::string expected;
    } cases[] = {
        {format("%i", -42), "-42"},
        {format("%d/%d", 1200000, 7), "1200000/7"},
        {format("%ld", 1234567890123L), "1234567890123"},
        {format("%lli", -9223372036854775807LL - 1), "-9223372036854775808"},
        {format("%f", 1.5), "1.500000"},
        {format("%f_%f", 116.397f, 39.908f), "116.397003_39.908001"},
        {format("%0.2f", 2.0), "2.00"},
        {format("%0.2f", 2.675), "2.67"},  // the binary value lies just below 2.675
        {format("%0.1g", 0.9), "0.9"},
        {format("%0.1g", 0.25), "0.2"},
        {format("%s=%s", "名", "值"), "名=值"},
        {format("%02x", 10), "0a"},
        {format("%s", ""), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The result has 1004 characters: "<", a thousand x and "|7>". Comparing the whole string, with an
// argument after the long one, also catches output that is cut at the end.
TEST(TextFormatTest, OutputLongerThanTheInlineBufferIsComplete) {
    const std::string longText(1000, 'x');
    EXPECT_EQ(format("<%s|%d>", longText.c_str(), 7), "<" + longText + "|7>");
}

// Sets a decimal-comma locale for the test and restores the "C" locale afterwards. Skips when
// no such locale is installed.
class TextCommaLocaleTest : public ::testing::Test {
protected:
    // Takes the first name that newlocale accepts. The object serves uselocale, which works per
    // thread, while setlocale needs the name, so both are kept. A skip here keeps the test body
    // from running, but TearDown still runs.
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
            comma_ = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
            if (comma_ != static_cast<locale_t>(nullptr)) {
                name_ = name;
                return;
            }
        }
        GTEST_SKIP() << "no decimal-comma locale installed";
    }

    // The thread must leave comma_ before it is freed, since freeing a locale that is in use is
    // undefined. The null check covers a skipped test, where no object was made.
    void TearDown() override {
        uselocale(LC_GLOBAL_LOCALE);
        std::setlocale(LC_ALL, "C");
        if (comma_ != static_cast<locale_t>(nullptr)) freelocale(comma_);
    }

    // What plain printf gives under the current locale, to show that the locale is in force.
    static std::string plainPrintf(double value) {
        // Room enough for the small values used here, such as the eight characters of "1,500000";
        // snprintf would cut a longer number.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%f", value);
        return buffer;
    }

    // Owned by the fixture: made in SetUp, freed in TearDown, null when no locale was found.
    locale_t comma_ = static_cast<locale_t>(nullptr);
    std::string name_;
};

// The two assertions come first because without a decimal comma in force the later checks would
// pass and prove nothing. Reading "3,5" gives 3.0 even here: the comma ends the number although
// the locale uses it as the decimal sign.
TEST_F(TextCommaLocaleTest, ProcessLocaleDoesNotReachFormatOrReadings) {
    ASSERT_NE(std::setlocale(LC_ALL, name_.c_str()), nullptr);
    ASSERT_EQ(plainPrintf(1.5), "1,500000");

    EXPECT_EQ(format("%f", 1.5), "1.500000");
    EXPECT_EQ(format("%f_%f", 116.5, 39.25), "116.500000_39.250000");
    EXPECT_EQ(format("%0.2f", 3.14159), "3.14");
    EXPECT_EQ(format("%d", 1234567), "1234567");
    EXPECT_DOUBLE_EQ(doubleValue("3.5"), 3.5);
    EXPECT_DOUBLE_EQ(doubleValue("3,5"), 3.0);
}

TEST_F(TextCommaLocaleTest, ThreadLocaleDoesNotReachFormatAndIsRestoredAfterIt) {
    // Overrides the process locale for this thread only, so this covers a path that setlocale does
    // not reach.
    uselocale(comma_);
    ASSERT_EQ(plainPrintf(1.5), "1,500000");

    EXPECT_EQ(format("%f", 0.25), "0.250000");
    EXPECT_DOUBLE_EQ(doubleValue("0.25"), 0.25);
    // With a null argument uselocale only reports the current locale and changes nothing. The
    // handle must be the same one as before the calls, and the printf below shows that it still
    // takes effect.
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), comma_);
    EXPECT_EQ(plainPrintf(1.5), "1,500000");
}

// Each thread installs and frees its own "C" locale object; threads that come and go while
// others format must neither disturb each other nor leave a locale behind.
TEST(TextFormatConcurrencyTest, ThreadsFormatAndReadIndependently) {
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // One slot per thread, sized before any thread starts: each thread writes only its own
    // element, so no lock is needed and the vector never reallocates under them.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; failures is captured by
        // reference and must outlive the threads, which the joins below ensure.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                const double value = (t * 1000 + i) / 1000.0;  // the double nearest t.iii
                const std::string text = format("%f", value);
                // For t = 3 and i = 7 the value is 3.007 and the text must be "3.007000", built
                // here as "3", ".", "007" and "000". i stays below 1000, so three digits suffice.
                // Reading the text back must give the identical double, as both are the double
                // nearest the same decimal.
                if (text != std::to_string(t) + "." + format("%03d", i) + "000" ||
                    doubleValue(text) != value) {
                    ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    // The joins must come before the counters are read, and destroying a thread that is still
    // joinable would terminate the program.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << t;
}

// --- Readings ------------------------------------------------------------------------------------

TEST(TextReadingTest, IntegerReadingsStopAtTheFirstNonDigitAndSaturate) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
    const struct {
        // "\xFF" and "5" are separate literals because a hex escape takes in every hex digit that
        // follows; written together they would form one escape that is out of range.
        std::string text;
        // Each reading clamps to its own range: "2147483648" stops at the int maximum but is exact
        // in 64 bits, while "9223372036854775808" saturates both. Leading zeros do not count
        // towards overflow, so a long run of zeros ending in 1 still reads as 1.
        int asInt;
        std::int64_t asInteger;
    } cases[] = {
        {"42", 42, 42},
        {"  -17abc", -17, -17},
        {"+8", 8, 8},
        {"007", 7, 7},
        {"12.9", 12, 12},
        {" 1 2", 1, 1},
        {"\t\r\n 5", 5, 5},
        {"\u3000\u00A012", 12, 12},  // ideographic and no-break space
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"+-3", 0, 0},
        {"- 3", 0, 0},
        {"0x1A", 0, 0},
        {"\u0661\u0662", 0, 0},  // Arabic-Indic digits are not read
        {"\xFF" "5", 0, 0},      // an invalid byte is not white space
        {"2147483647", kIntMax, 2147483647},
        {"2147483648", kIntMax, 2147483648},
        {"-2147483648", kIntMin, -2147483648LL},
        {"-2147483649", kIntMin, -2147483649LL},
        {"9223372036854775807", kIntMax, kInt64Max},
        {"9223372036854775808", kIntMax, kInt64Max},
        {"-9223372036854775808", kIntMin, kInt64Min},
        {"-9223372036854775809", kIntMin, kInt64Min},
        {"99999999999999999999999999x", kIntMax, kInt64Max},
        {"-000000000000000000000000001", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(intValue(c.text), c.asInt);
        EXPECT_EQ(integerValue(c.text), c.asInteger);
    }
}

// An exponent counts only when digits follow it, so "1e+" is 1.0. Two numbers joined by an
// underscore give the first one. Hex, "inf" and "nan", which strtod would accept, must read as 0.
TEST(TextReadingTest, DoubleValueReadsTheLeadingDecimalNumber) {
    const struct {
        std::string text;
        double expected;
    } cases[] = {
        {"3.14", 3.14},
        {"  -2.5e3x", -2500.0},
        {"\n+7", 7.0},
        {".5", 0.5},
        {"-.25", -0.25},
        {"5.", 5.0},
        {"1e5", 100000.0},
        {"1E-2", 0.01},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2.5.1", 2.5},
        {"3,5", 3.0},
        {"116.397003_39.908001", 116.397003},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"abc", 0.0},
        {"e5", 0.0},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(doubleValue(c.text), c.expected);
    }
    // Overflow gives an infinity with the sign of the text. EXPECT_EQ is used because
    // EXPECT_DOUBLE_EQ allows a few units in the last place and would take the largest finite
    // double for infinity.
    EXPECT_EQ(doubleValue("1e999"), HUGE_VAL);
    EXPECT_EQ(doubleValue("-1e999"), -HUGE_VAL);
    // Exact again: the reading must give the same double as the compiler does for this literal,
    // with no rounding error from adding up digits.
    EXPECT_EQ(doubleValue("1718000000.123456"), 1718000000.123456);
}

// White space, then one sign, then zeros are passed over, and the next character decides: 1 to 9,
// or Y or T in either case, gives true. So "00y" is true, while "0.5" is false because the point
// follows the zero.
TEST(TextReadingTest, BoolValueLooksAtTheFirstSignificantCharacter) {
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"YES", true},   {"yes", true},   {"true", true},   {"True", true},  {"1", true},
        {"9", true},     {"-5", true},    {"  +0001", true}, {"00y", true},  {"\n t", true},
        {"0", false},    {"000", false},  {"0.5", false},   {"no", false},   {"false", false},
        {"", false},     {"  ", false},   {"+", false},     {"abc", false},  {"Nope", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(boolValue(c.text), c.expected);
    }
}

// --- Trimming ------------------------------------------------------------------------------------

TEST(TextCompareTest, NumericSearchComparesDigitRunsByValue) {
    const struct {
        const char* left;
        const char* right;
        // The result must be exactly -1, 0 or 1, not just have the right sign. In "1.10" against
        // "1.9" the runs 10 and 9 decide, giving 1; "007" equals "7" as leading zeros add no
        // value. The run of twenty nines does not fit 64 bits, so runs cannot be compared by way
        // of such an integer. Where one text begins the other, the shorter sorts first.
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1},     {"1.9", "1.10", -1}, {"2.0.1", "2.0", 1}, {"2.0", "2.0.1", -1},
        {"1.0.0", "1.0.0", 0},  {"007", "7", 0},     {"1.0a", "1.0b", -1}, {"", "", 0},
        {"", "1", -1},          {"10", "9a", 1},     {"v2", "v10", -1},   {"99999999999999999999", "1", 1},
        {"版本2", "版本10", -1}, {"1.2", "1.2 ", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::compareNumerically(c.left, c.right), c.expected) << c.left << " vs " << c.right;
    }
}

TEST(TextTrimTest, BothSetsAtBothEnds) {
    const struct {
        std::string text;
        // Strips tabs and the Unicode space separators, and stops at a line break: " \n " leaves
        // "\n".
        std::string whitespace;
        // Strips line breaks as well, including vertical tab, form feed, U+0085, U+2028 and
        // U+2029. White space inside the text stays with either set.
        std::string whitespaceAndNewlines;
    } cases[] = {
        {"  abc  ", "abc", "abc"},
        {"\u3000北京\u3000", "北京", "北京"},
        {"\u3000 北 京 \t", "北 京", "北 京"},
        {"\u00A0\u2003x\u202F\u205F", "x", "x"},
        {"\n abc \n", "\n abc \n", "abc"},
        {"\r\nline\u2028", "\r\nline\u2028", "line"},
        {"\u0085y\u2029", "\u0085y\u2029", "y"},
        {"\v\fz", "\v\fz", "z"},
        {"", "", ""},
        {" \t\u3000 ", "", ""},
        {" \n ", "\n", ""},
        {"\u200Bz\u200B", "\u200Bz\u200B", "\u200Bz\u200B"},  // zero width space is no Zs
        {" a\xFF ", "a\xFF", "a\xFF"},                           // invalid bytes stay
        {"😀 ", "😀", "😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimWhitespace(c.text), c.whitespace);
        EXPECT_EQ(trimWhitespaceAndNewlines(c.text), c.whitespaceAndNewlines);
    }
}

// --- UTF-8 and UTF-16 ----------------------------------------------------------------------------

TEST(TextUtf16Test, LengthCountsCodeUnits) {
    const struct {
        std::string text;
        // Characters beyond U+FFFF take two units, the others one, and each invalid byte counts as
        // one.
        std::size_t units;
    } cases[] = {
        {"", 0},  {"abc", 3},  {"é", 1},      {"北京", 2},
        {"😀", 2}, {"a😀b", 4}, {"𠀀", 2},      {"\xFF\xFE", 2},
        {"\xE4\xB8", 2},  // a cut-off character: each byte counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf16Length(c.text), c.units);
        // Counting and converting must agree on malformed input too, or positions worked out from
        // the length would not fit the converted text.
        EXPECT_EQ(toUtf16(c.text).size(), c.units);
    }
}

TEST(TextUtf16Test, SubstringOverEmojiAndCjk) {
    // Used to make location + length overflow: kMax + 2 wraps to 1, which a plain check of the sum
    // against the five units would let through.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    const std::string text = "a😀b北";  // units: a=0, 😀=1-2, b=3, 北=4
    const struct {
        std::size_t location;
        std::size_t length;
        // nullopt means the range was refused, which differs from an empty result: {5, 0} sits at
        // the very end and gives "", while {2, 0} is refused although it is empty, as it lies
        // between the halves of the emoji.
        std::optional<std::string> expected;
    } cases[] = {
        {0, 1, "a"},
        {1, 2, "😀"},
        {3, 2, "b北"},
        {0, 5, text},
        {5, 0, ""},
        {0, 0, ""},
        {1, 1, std::nullopt},     // ends inside the surrogate pair
        {2, 1, std::nullopt},     // starts inside it
        {2, 0, std::nullopt},
        {4, 2, std::nullopt},     // past the end
        {6, 0, std::nullopt},
        {kMax, 2, std::nullopt},  // location + length wraps around
        {1, kMax, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << "+" << c.length);
        EXPECT_EQ(utf16Substring(text, c.location, c.length), c.expected);
    }
}

TEST(TextUtf16Test, ConversionsBothWays) {
    // The \U escape in a u"" literal becomes a surrogate pair, so the expected string has four
    // units for three characters.
    EXPECT_EQ(toUtf16("a😀北"), u"a\U0001F600北");
    EXPECT_EQ(fromUtf16(u"a\U0001F600北"), "a😀北");
    // An invalid byte becomes U+FFFD, so this conversion cannot be undone: going back gives the
    // three bytes of U+FFFD and not 0xFF.
    EXPECT_EQ(toUtf16("x\xFFy"), u"x\uFFFDy");
    // Unpaired surrogates: a lone high, a lone low, a high at the end.
    EXPECT_EQ(fromUtf16(std::u16string{u'a', char16_t(0xD83D), u'b'}), "a\uFFFDb");
    EXPECT_EQ(fromUtf16(std::u16string{char16_t(0xDE00), u'b'}), "\uFFFDb");
    EXPECT_EQ(fromUtf16(std::u16string{u'b', char16_t(0xD83D)}), "b\uFFFD");
}

TEST(TextUtf16Test, Validity) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"北京😀é", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xC3\x28", false},          // lead without its trailing byte
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xE2\x82", false},          // cut off at the end
        {"\x80", false},              // a stray trailing byte
    };
    for (const auto& c : cases) {
        // Prints unprintable bytes as escapes, which keeps malformed text readable in the failure
        // message.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

// Counts characters, not bytes or UTF-16 units: the two bytes of "é" and the surrogate pair of the
// emoji each give a single "?". An invalid byte also gives one.
TEST(TextUtf16Test, LossyAsciiReplacesEachCharacterWithOneQuestionMark) {
    EXPECT_EQ(toAsciiLossy("abc-1 ~"), "abc-1 ~");
    EXPECT_EQ(toAsciiLossy("café"), "caf?");
    EXPECT_EQ(toAsciiLossy("😀北x"), "??x");
    EXPECT_EQ(toAsciiLossy("\xFF" "a"), "?a");
}

TEST(TextUtf16Test, FindGivesUtf16Ranges) {
    const struct {
        std::string haystack;
        std::string needle;
        // Location and length of the first match, in UTF-16 units. In "a😀b北京" the emoji fills
        // units 1 and 2 and b is 3, so "北" is found at {4, 1}. An invalid byte ahead of the match
        // moves it by one. The lone byte 0xE4 does begin "京", but a match must cover whole
        // characters.
        std::optional<Utf16Range> expected;
    } cases[] = {
        {"a😀b北京", "北", Utf16Range{4, 1}},
        {"a😀b北京", "😀b", Utf16Range{1, 3}},
        {"😀😀x", "x", Utf16Range{4, 1}},
        {"abcabc", "c", Utf16Range{2, 1}},
        {"\xFF北", "北", Utf16Range{1, 1}},
        {"abc", "abc", Utf16Range{0, 3}},
        {"abc", "", std::nullopt},
        {"", "", std::nullopt},
        {"abc", "d", std::nullopt},
        {"ab", "abc", std::nullopt},
        {"北京", "\xE4", std::nullopt},  // half a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.haystack + " / " + c.needle);
        EXPECT_EQ(findUtf16(c.haystack, c.needle), c.expected);
    }
}

// --- Searching, splitting and replacing --------------------------------------------------------

TEST(TextSplitTest, ComponentsAndJoinBack) {
    const struct {
        std::string text;
        std::string separator;
        // Empty parts are kept, so n separators give n + 1 parts and "" gives one empty part.
        // Matching runs left to right without overlap: "aaa" split at "aa" is "" and "a". An empty
        // separator leaves the text whole.
        std::vector<std::string> parts;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",a,", ",", {"", "a", ""}},
        {"a,,b", ",", {"a", "", "b"}},
        {",", ",", {"", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        {"a--b--", "--", {"a", "b", ""}},
        {"aaa", "aa", {"", "a"}},
        {"北京,上海", ",", {"北京", "上海"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.separator);
        EXPECT_EQ(split(c.text, c.separator), c.parts);
        // Since the empty parts are kept, join undoes split: "", "a" and "" joined by commas give
        // ",a," again.
        if (!c.separator.empty()) {
            EXPECT_EQ(join(c.parts, c.separator), c.text);
        }
    }
    // No row above has an empty list, as even "" splits into one part, so joining nothing is
    // checked on its own.
    EXPECT_EQ(join(std::vector<std::string>{}, ","), "");
}

// A replacement may contain the needle, as in "x" to "xx"; a search that went over its own output
// would never finish there.
TEST(TextReplaceTest, LiteralNonOverlappingLeftToRight) {
    const struct {
        std::string text;
        std::string needle;
        std::string replacement;
        std::string expected;
    } cases[] = {
        {"aaa", "a", "b", "bbb"},
        {"aaaa", "aa", "a", "aa"},    // the result is not searched again
        {"aaa", "aa", "b", "ba"},     // left to right, no overlap
        {"xx", "x", "xx", "xxxx"},    // nor is the replacement
        {"abc", "", "x", "abc"},      // an empty needle changes nothing
        {"", "", "x", ""},
        {"a.b.c", ".", "", "abc"},
        {"a.*b", ".*", "-", "a-b"},   // literal, not a pattern
        {"北京北", "北", "南", "南京南"},
        {"abc", "d", "e", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        EXPECT_EQ(replaceAll(c.text, c.needle, c.replacement), c.expected);
    }
}

// This differs from the standard library, where starts_with, ends_with and find all accept an
// empty string. Replacing these helpers with the standard ones would turn the empty cases from
// false to true.
TEST(TextSearchTest, EmptyPrefixSuffixAndNeedleAreNeverFound) {
    EXPECT_TRUE(hasPrefix("北京市", "北京"));
    EXPECT_FALSE(hasPrefix("北京", "北京市"));
    EXPECT_FALSE(hasPrefix("abc", ""));
    EXPECT_FALSE(hasPrefix("", ""));
    EXPECT_TRUE(hasSuffix("abc", "bc"));
    EXPECT_FALSE(hasSuffix("abc", "ab"));
    EXPECT_FALSE(hasSuffix("abc", ""));
    EXPECT_TRUE(contains("a,b", ","));
    EXPECT_FALSE(contains("ab", ","));
    EXPECT_FALSE(contains("abc", ""));
}

// Upper-casing can change the length: "straße" has six letters and "STRASSE" seven, so mapping one
// character to one is not enough, and lower-casing the result does not bring back the original.
TEST(TextCaseTest, AsciiAndFullUnicodeMapping) {
    const struct {
        std::string text;
        std::string upper;
        std::string lower;
    } cases[] = {
        {"abc-1Z", "ABC-1Z", "abc-1z"},
        {"0xff#a1", "0XFF#A1", "0xff#a1"},
        {"straße", "STRASSE", "straße"},
        {"Éa", "ÉA", "éa"},
        {"北京abc", "北京ABC", "北京abc"},
        {"iI", "II", "ii"},  // no Turkish rules
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toUpper(c.text), c.upper);
        EXPECT_EQ(toLower(c.text), c.lower);
    }
}

TEST(TextRegexTest, FullMatchOnly) {
    // A 1, a digit from 3 to 9 and nine more digits, eleven in all: "12800138000" fails at its
    // second digit and "1380013800" is one digit short.
    const std::string mobile = R"(1[3-9]\d{9})";
    const struct {
        std::string text;
        std::string pattern;
        // A malformed pattern gives false like an ordinary mismatch, so a caller cannot tell the
        // two apart from the result.
        bool expected;
    } cases[] = {
        {"13800138000", mobile, true},
        {"13800138000x", mobile, false},
        {"x13800138000", mobile, false},
        {"12800138000", mobile, false},
        {"1380013800", mobile, false},
        {"", "", true},
        {"", "a*", true},
        {"abc", "[", false},  // a malformed pattern matches nothing
        {"abc", "(", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.pattern);
        EXPECT_EQ(fullMatch(c.text, c.pattern), c.expected);
    }
}

// --- Percent-encoding ----------------------------------------------------------------------------

TEST(TextPercentTest, EncodeWithTheCommonSets) {
    const struct {
        std::string text;
        std::string_view allowed;
        // Each byte outside the set becomes "%" and two upper-case hex digits, so "é" gives
        // "%C3%A9", and a space becomes "%20", not "+". The path set keeps commas but escapes "/".
        // The row with a zero byte passes its length of 3, since a string built from the pointer
        // alone would end at that byte.
        std::string expected;
    } cases[] = {
        {"AZaz09-._~", kFormValueAllowedCharacters, "AZaz09-._~"},
        {"a b+c&d=e", kFormValueAllowedCharacters, "a%20b%2Bc%26d%3De"},
        {"é", kFormValueAllowedCharacters, "%C3%A9"},
        {"1,2,3", kFormValueAllowedCharacters, "1%2C2%2C3"},
        {"1,2,3", kPathSegmentAllowedCharacters, "1,2,3"},
        {"../x?y#z", kPathSegmentAllowedCharacters, "..%2Fx%3Fy%23z"},
        {"2024-01-01", kPathSegmentAllowedCharacters, "2024-01-01"},
        {"北", kPathSegmentAllowedCharacters, "%E5%8C%97"},
        {std::string("a\0b", 3), kFormValueAllowedCharacters, "a%00b"},
        {"é", "é", "%C3%A9"},  // non-ASCII in the set does not let bytes through
        {"", kFormValueAllowedCharacters, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentEncode(c.text, c.allowed), c.expected);
    }
}

// One bad escape rejects the whole text; there is no partial result. Hex digits may be of either
// case, and "+" stays a plus. Well-formed escapes are not enough, as the decoded bytes must also
// be valid UTF-8.
TEST(TextPercentTest, DecodeRefusesBrokenEscapesAndInvalidUtf8) {
    const struct {
        std::string text;
        std::optional<std::string> expected;
    } cases[] = {
        {"a%20b", "a b"},
        {"%e5%8C%97", "北"},
        {"a+b", "a+b"},
        {"100%25", "100%"},
        {"", ""},
        {"%", std::nullopt},
        {"%2", std::nullopt},
        {"abc%", std::nullopt},
        {"%zz", std::nullopt},
        {"%FF", std::nullopt},     // not UTF-8
        {"%E5%8C", std::nullopt},  // cut-off character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentDecode(c.text), c.expected);
    }
    const std::string mixed = "名 a/b?c=d&e~😀";
    EXPECT_EQ(percentDecode(percentEncode(mixed, kFormValueAllowedCharacters)), mixed);
}

// --- Identifiers ---------------------------------------------------------------------------------

TEST(TextUuidTest, UpperCaseVersion4AndUnique) {
    // The third group starts with the version digit 4 and the fourth with 8, 9, A or B, the values
    // whose top two bits are 10. Lower-case hex does not match.
    const std::string shape = "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = makeUuid();
        ASSERT_TRUE(fullMatch(uuid, shape)) << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so a size of 200 means that all the identifiers differ.
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace kit
