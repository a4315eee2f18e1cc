/*
 * Checks how ZVFieldConversion::read moves a JSON value into a typed field. It returns true when
 * it has written the field and false when the value doesn't fit, and then the field keeps what it
 * held. The tests go through integers, texts, floating-point numbers and JSON containers, mostly
 * by table, and start from a known value so that an untouched field can be told from a written
 * one.
 */
#include "foundation/state/ZVFieldConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// No case below expects -77 as a converted value, so finding it afterwards means that read left
// the field alone.
constexpr std::int32_t kUnchanged32 = -77;

// Dereferences the parse result unchecked, so the text must be valid JSON. A JSON text needs its
// own quotes inside the C++ string, hence the raw strings in the tables.
kit::Json parsedJson(const char* text) { return *kit::parseJson(text); }

// What an integer field holds after reading the value, starting from kUnchanged32.
std::int32_t int32After(const char* value) {
    std::int32_t field = kUnchanged32;
    ZVFieldConversion::read(parsedJson(value), field);
    return field;
}

TEST(ZVFieldConversionTest, IntegerFieldsTakeNumbersAndNumericTexts) {
    // Numbers are cut and clamped, while texts must be whole integers: 7.9 gives 7, but the text
    // "3.5" is refused, as is "4x". Spaces around the digits and a leading plus are accepted.
    // Values out of range stop at the nearer limit, so 1e12 gives 2147483647.
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"7.9", 7},           // cut toward zero
        {"-7.9", -7},
        {"true", 1},
        {"false", 0},
        {"1e12", std::numeric_limits<std::int32_t>::max()},
        {"-1e12", std::numeric_limits<std::int32_t>::min()},
        {"18446744073709551615", std::numeric_limits<std::int32_t>::max()},
        {R"("42")", 42},
        {R"(" -3 ")", -3},
        {R"("+5")", 5},
        {R"("99999999999")", std::numeric_limits<std::int32_t>::max()},
        {R"("4x")", kUnchanged32},
        {R"("3.5")", kUnchanged32},
        {R"("")", kUnchanged32},
        {R"("-")", kUnchanged32},
        {"null", kUnchanged32},
        {"[1]", kUnchanged32},
        {R"({"a":1})", kUnchanged32},
    };
    for (const auto& c : cases) EXPECT_EQ(int32After(c.value), c.expected) << c.value;
}

TEST(ZVFieldConversionTest, SixtyFourBitFieldsKeepEveryDigit) {
    // 9007199254740993 is 2^53 + 1, so a detour through double would end in 992.
    // 18446744073709551615 is 2^64 - 1, beyond the signed range, and stops at the maximum.
    std::int64_t field = 0;
    EXPECT_TRUE(ZVFieldConversion::read(parsedJson("9007199254740993"), field));
    EXPECT_EQ(field, 9007199254740993LL);
    EXPECT_TRUE(ZVFieldConversion::read(parsedJson(R"("-9007199254740993")"), field));
    EXPECT_EQ(field, -9007199254740993LL);
    EXPECT_TRUE(ZVFieldConversion::read(parsedJson("18446744073709551615"), field));
    EXPECT_EQ(field, std::numeric_limits<std::int64_t>::max());
}

TEST(ZVFieldConversionTest, TextFieldsTakeTextsAndNumbersAsDecimalText) {
    // A whole number loses its fraction, so 100.0 becomes "100", and true becomes "1". An empty
    // text does overwrite the field, unlike null.
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {R"("北京")", "北京"},
        {R"("")", ""},
        {"12", "12"},
        {"-3", "-3"},
        {"39.908692", "39.908692"},
        {"100.0", "100"},
        {"18446744073709551615", "18446744073709551615"},
        {"true", "1"},
        {"null", "unchanged"},
        {"[]", "unchanged"},
        {R"({"a":"b"})", "unchanged"},
    };
    for (const auto& c : cases) {
        std::string field = "unchanged";
        ZVFieldConversion::read(parsedJson(c.value), field);
        EXPECT_EQ(field, c.expected) << c.value;
    }

    // The optional keeps two cases apart: null leaves it absent, while "" makes it present and
    // empty.
    std::optional<std::string> absent;
    EXPECT_FALSE(ZVFieldConversion::read(parsedJson("null"), absent));
    EXPECT_FALSE(absent);
    EXPECT_TRUE(ZVFieldConversion::read(parsedJson(R"("")"), absent));
    EXPECT_EQ(absent, "");
}

TEST(ZVFieldConversionTest, FloatingFieldsTakeNumbersOnly) {
    // Texts aren't parsed here, unlike for integer fields: "1.5" leaves the starting -1.0.
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"116.397477", 116.397477},
        {"2", 2.0},
        {"-1e-3", -0.001},
        {R"("1.5")", -1.0},
        {"null", -1.0},
        {"{}", -1.0},
    };
    for (const auto& c : cases) {
        double field = -1.0;
        ZVFieldConversion::read(parsedJson(c.value), field);
        EXPECT_DOUBLE_EQ(field, c.expected) << c.value;
    }

    std::optional<double> boxed;
    EXPECT_FALSE(ZVFieldConversion::read(parsedJson(R"("12.5")"), boxed));
    EXPECT_TRUE(ZVFieldConversion::read(parsedJson("12.5"), boxed));
    EXPECT_EQ(boxed, 12.5);
}

TEST(ZVFieldConversionTest, DictionaryAndListFieldsTakeOnlyTheirKind) {
    // The last argument of read names the kind the field accepts. Starting from an empty list
    // shows that a refused value leaves the list in place instead of turning it into null.
    kit::Json field = kit::Json::array();
    EXPECT_FALSE(ZVFieldConversion::read(parsedJson(R"({"a":1})"), field, kit::Json::value_t::array));
    EXPECT_FALSE(ZVFieldConversion::read(parsedJson("null"), field, kit::Json::value_t::array));
    EXPECT_EQ(field, kit::Json::array());
    EXPECT_TRUE(ZVFieldConversion::read(parsedJson(R"([{"cityid":1}])"), field, kit::Json::value_t::array));
    EXPECT_EQ(field, parsedJson(R"([{"cityid":1}])"));
}

}  // namespace
