/*
 * Pins down how JSON parameters become form text, with a table of inputs and the exact bodies
 * expected. Two further tests look at the steps below that: the flattened pairs before escaping,
 * and the text of a single number.
 */
#include "platform/net/FormEncoding.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

struct EncodingCase {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    Json parameters;
    const char* encoded;
};

class FormEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FormEncodingTest, EncodesAsTheServerReadsIt) { EXPECT_EQ(kit::formEncode(GetParam().parameters), GetParam().encoded); }

// Keys sort by byte value, which puts B before a. An empty list leaves no trace, and a null leaves
// its key without an equals sign. Brackets that come from nesting stay as they are, while brackets
// inside a value turn into %5B and %5D.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormEncodingTest,
    ::testing::Values(
        EncodingCase{"KeysInAscendingOrder", Json{{"b", "2"}, {"a", "1"}, {"B", "0"}}, "B=0&a=1&b=2"},
        EncodingCase{"NumbersAndBooleans", Json{{"i", -12}, {"u", 7u}, {"f", 39.908692}, {"t", true}, {"n", false}},
                     "f=39.908692&i=-12&n=0&t=1&u=7"},
        EncodingCase{"NestedObjectAndList",
                     Json{{"user", {{"name", "x"}, {"id", 3}}}, {"ids", {5, 4}}, {"z", Json::array()}},
                     "ids[]=5&ids[]=4&user[id]=3&user[name]=x"},
        EncodingCase{"ObjectsInsideLists", Json{{"rows", {{{"k", 1}}, {{"k", 2}}}}}, "rows[][k]=1&rows[][k]=2"},
        EncodingCase{"NullGivesTheKeyAlone", Json{{"a", nullptr}, {"b", "1"}}, "a&b=1"},
        EncodingCase{"ReservedCharactersEscaped", Json{{"v", ":/?&=;+!@#$()',* []%"}},
                     "v=%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A%20%5B%5D%25"},
        EncodingCase{"UnreservedCharactersKept", Json{{"v", "AZaz09-._~"}}, "v=AZaz09-._~"},
        EncodingCase{"Utf8EscapedByteByByte", Json{{"city", "北京"}}, "city=%E5%8C%97%E4%BA%AC"},
        EncodingCase{"KeysKeepDotsAndEscapeBlanks", Json{{"a.b c", "1"}}, "a.b%20c=1"},
        EncodingCase{"NotAnObjectGivesNothing", Json::array({1, 2}), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormPairsTest, FlattenedKeysAreNotEscapedForMultipartNames) {
    const auto pairs = kit::formPairs(Json{{"a b", {{"c", "d e"}}}});
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].key, "a b[c]");
    EXPECT_EQ(pairs[0].value, "d e");
}

TEST(FormPairsTest, FloatsUseTheShortestExactDecimalWithAPoint) {
    // The double nearest to 0.1 is not exactly 0.1, so printing 17 digits would give
    // 0.10000000000000001. The shortest text that reads back as the same double is wanted.
    EXPECT_EQ(kit::formValueText(Json(0.1)), "0.1");
    EXPECT_EQ(kit::formValueText(Json(116.397477)), "116.397477");
    EXPECT_EQ(kit::formValueText(Json(1e21)), "1e+21");
}

}  // namespace
